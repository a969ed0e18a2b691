#include "Upemraznak.h"
#include "message_boxes.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    pemra::InitialiseApplication();
    pemra::TFormZnak FormZnak;
    FormZnak.show();
    // Once the window is on the screen, the work of an editor that did not end is offered.
    QMetaObject::invokeMethod(&FormZnak, &pemra::TFormZnak::OfferRecovery, Qt::QueuedConnection);
    return application.exec();
}
