#pragma once
// The add-file dialog: an open-file dialog for several existing files (default extension "dwg") with a
// preview of the first chosen DWG or DXF file beside it (group box "1000"). Qt's own dialog, since the
// desktop's cannot take the preview.
#include <QFileDialog>

class CFilePreviewBox;

class CAddFileDialog : public QFileDialog {
public:
    enum { IDC_PREVIEW = 1000 };
    // `filter`: "name|patterns|...||"; the first entry is chosen.
    CAddFileDialog(const QString& filter, QWidget* parent = nullptr);

    CFilePreviewBox* PreviewBox() const { return m_preview; }

private:
    // The file name box changed: its first name (of several, each in quotes) is previewed.
    void OnFileNameChange(const QString& text);

    CFilePreviewBox* m_preview = nullptr;
};
