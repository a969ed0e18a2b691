#include "Upemraznak.h"
#include "message_boxes.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    pemra::InitialiseApplication();
    pemra::TFormZnak FormZnak;
    FormZnak.show();
    return application.exec();
}
