#include "vantrel/panes/AddFileDialog.h"

#include "platform/system/FileFilter.h"
#include "vantrel/core/engine/AcceptHelpers.h"
#include "vantrel/panes/FilePreviewBox.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>

namespace {

// The file the name box names first: the first quoted name when several are chosen ("a" "b"), else the
// whole text; relative names are in the dialog's folder.
QString FirstChosenPath(const QString& text, const QDir& folder)
{
    QString name = text;
    if (text.startsWith(QLatin1Char('"'))) {
        const qsizetype end = text.indexOf(QLatin1Char('"'), 1);
        name = text.mid(1, end < 0 ? -1 : end - 1);
    }
    return name.isEmpty() ? QString() : folder.absoluteFilePath(name);
}

}  // namespace

CAddFileDialog::CAddFileDialog(const QString& filter, QWidget* parent) : QFileDialog(parent)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::HideNameFilterDetails);  // a filter's name as written, its patterns not twice
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFiles);
    setDefaultSuffix(QStringLiteral("dwg"));
    setNameFilters(sys::QtFileFilter(filter).split(QStringLiteral(";;")));
    setSizeGripEnabled(true);
    m_preview = new CFilePreviewBox(IDC_PREVIEW, this);
    m_preview->setMinimumWidth(240);
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(m_preview, 0, grid->columnCount(), grid->rowCount(), 1);
    resize(sizeHint().expandedTo(size()));  // room for the preview: the folder and the file type boxes stay whole
    if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        connect(name, &QLineEdit::textChanged, this, [this](const QString& text) { OnFileNameChange(text); });
}

void CAddFileDialog::OnFileNameChange(const QString& text)
{
    const QString path = FirstChosenPath(text, directory());
    // A name that is no file shows no preview, not the last file's.
    const bool dwg = DrawingFileKind(path) == AcceptHelperKind::Dwg && QFileInfo(path).isFile();
    m_preview->Preview(dwg ? m_preview->Dwg() : nullptr, path);
}
