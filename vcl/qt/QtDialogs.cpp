/*
 * Shows text in a modal box with an OK button, under the application's title, and returns once the
 * box is closed.
 */
#include "vcl/Dialogs.h"

#include "vcl/Forms.h"

void ShowMessage(const std::string& text)
{
    ShowMessageBox(text, QMessageBox::NoIcon);
}

void ShowMessageBox(const std::string& text, QMessageBox::Icon icon)
{
    const std::string title = Application ? std::string(Application->Title) : std::string();
    QMessageBox box(icon, QString::fromLocal8Bit(title), QString::fromLocal8Bit(text),
                    QMessageBox::Ok);
    box.exec();
}
