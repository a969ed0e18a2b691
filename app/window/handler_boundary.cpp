/*
 * Reports a handler's ConversionError or std::exception in a modal box, then returns normally;
 * other thrown types reach the caller.
 */
#include "handler_boundary.h"

#include "cp1250.h"
#include "message_boxes.h"
#include "whole_number.h"

#include <QString>

#include <exception>

namespace pemra {

void RunHandler(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const ConversionError& error) {
        // This text is decoded as CP1250, since the local 8-bit decoding below could garble its
        // accented letters.
        ShowErrorBox(DecodeCp1250(error.what()));
    } catch (const std::exception& error) {
        ShowErrorBox(QString::fromLocal8Bit(error.what()));
    }
}

}  // namespace pemra
