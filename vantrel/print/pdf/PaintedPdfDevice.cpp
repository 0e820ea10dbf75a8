/*
 * Gives an already painted PDF its target name, while answering the same calls as a device that
 * paints. StartDoc fixes m_target, and a non-empty m_target marks the job as running for the calls
 * after it. EndDoc, AbortDoc and the destructor end a running job through finish, which removes a
 * file still held and reports the end.
 */
#include "vantrel/print/pdf/PaintedPdfDevice.h"

#include <QFile>
#include <cstdio>

CPaintedPdfDevice::CPaintedPdfDevice(CPaintedJob job, CPdfPageDevice::OutputSource output,
                                     CPdfPageDevice::JobEnded ended)
    : m_job(std::move(job)), m_output(std::move(output)), m_ended(std::move(ended))
{
}

CPaintedPdfDevice::~CPaintedPdfDevice()
{
    if (!m_target.isEmpty())
        finish(CPdfPageDevice::JobEnd::Failed);
    else if (!m_job.file.isEmpty())
        QFile::remove(m_job.file);  // a job that never started drops its pages
}

bool CPaintedPdfDevice::StartDoc(const QString& /*documentName*/, const QString& outputFile)
{
    if (!m_job.started || !m_target.isEmpty())
        return false;
    m_target = CPdfPageDevice::JobTarget(outputFile, m_output);
    m_page = 0;
    return !m_target.isEmpty();
}

bool CPaintedPdfDevice::ResetPage(const PrinterPaper& paper) { return paper.length > 0 && paper.width > 0; }

// With pages = 1, the first call tests 0 < 1 and succeeds, the second tests 1 < 1 and fails.
bool CPaintedPdfDevice::StartPage() { return !m_target.isEmpty() && m_page++ < m_job.pages; }

QPointF CPaintedPdfDevice::Dpi() const { return {double(kPdfDeviceResolution), double(kPdfDeviceResolution)}; }

bool CPaintedPdfDevice::EndPage() { return !m_target.isEmpty(); }

bool CPaintedPdfDevice::EndDoc()
{
    if (m_target.isEmpty())
        return false;
    const bool complete = m_job.complete && std::rename(QFile::encodeName(m_job.file).constData(),
                                                        QFile::encodeName(m_target).constData()) == 0;
    // The painted name is gone after the rename; clearing it leaves finish nothing to remove.
    if (complete)
        m_job.file.clear();
    finish(complete ? CPdfPageDevice::JobEnd::Complete : CPdfPageDevice::JobEnd::Failed);
    return complete;
}

void CPaintedPdfDevice::AbortDoc()
{
    if (!m_target.isEmpty())
        finish(CPdfPageDevice::JobEnd::Aborted);
}

void CPaintedPdfDevice::finish(CPdfPageDevice::JobEnd end)
{
    if (!m_job.file.isEmpty())
        QFile::remove(std::exchange(m_job.file, QString()));
    // Cleared before the callback runs, so the destructor cannot end the same job twice.
    m_target.clear();
    if (m_ended)
        m_ended(end);
}
