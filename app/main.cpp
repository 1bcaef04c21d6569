// Program entry of Tempril.
#include "GuidInputFormUnit.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tempril"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tempril"));
    TGuidInputForm form;
    form.show();
    return QApplication::exec();
}
