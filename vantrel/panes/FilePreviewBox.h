#pragma once
// The "预览" group box of the add-file and browse dialogs: a sunken frame 10 pixels inside the box (25 below
// its top edge, under the title) and the chosen file drawn by its preview object one pixel inside that.
#include "platform/plugins/Previews.h"

#include <QGroupBox>

class CFilePreviewBox : public QGroupBox {
public:
    CFilePreviewBox(int id, QWidget* parent);

    CFilePreview* Dwg() { return &m_dwg; }
    CFilePreview* Plt() { return &m_plt; }
    // The preview object that draws now (null: none).
    CFilePreview* Previewer() const { return m_previewer; }
    // The previewer reads the file and draws it; null shows nothing.
    void Preview(CFilePreview* previewer, const QString& path);
    // The file last handed to a previewer.
    const QString& PreviewedPath() const { return m_path; }
    QRect PreviewRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CDWGFilePreview m_dwg;
    CPLTFilePreview m_plt;
    CFilePreview* m_previewer = nullptr;
    QString m_path;
};
