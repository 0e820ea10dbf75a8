#pragma once
// The frame of the program's small dialogs: caption, a text, and the two buttons (ids 1 and 2) that accept
// and reject; the controls go between text and buttons.
#include <QString>

class QCheckBox;
class QDialog;
class QVBoxLayout;

// The dialog's layout, holding the text and the buttons ("yes" the default).
QVBoxLayout* BuildDialog(QDialog* dialog, const QString& text, const QString& yes, const QString& no);
// A check box named `id`, placed below the last control, above the buttons.
QCheckBox* AddCheckBox(QVBoxLayout* layout, const QString& text, int id);
// The four informational texts (strings 40894 to 40897), separated by blank lines: the About box's and the
// CAD tip dialog's.
QString InformationText();
// The makers' addresses, opened through the desktop's handler: the program's web page, the CAD program's
// download page and the support contact (the About box's and the CAD tip dialog's).
inline constexpr const char* kMakerWebPage = "https://www.harlune.example/vantrel";
inline constexpr const char* kCadDownloadPage = "https://www.harlune.example/harcad/download";
inline constexpr const char* kSupportContact = "mailto:support@harlune.example";
