/*
 * Points the shared service hooks at this object's members; the log callbacks capture `this`, so
 * the destructor must clear them before the members go.
 */
#include "vantrel/print/setup/PrintingSetup.h"

#include "vantrel/print/PrintServices.h"

CPrintingSetup::CPrintingSetup()
{
    CPrintServices& services = InstalledPrintServices();
    services.printers = &m_printers;
    services.devices = &m_devices;
    services.pdfProgram = &m_pdfProgram;
    services.printLog = [this](const QDateTime& time, const QString& name, const QString& size) {
        m_printLog.Add(time, name, size);
    };
    services.printLogWritten = [this] { m_printLog.Flush(); };
    services.printLogRunEnded = [this] { m_printLog.WriteSoon(); };
    SetPrinterPaperServices(&m_printers);
}

CPrintingSetup::~CPrintingSetup()
{
    SetPrinterPaperServices(nullptr);
    // Assigning a default-constructed value drops the pointers and callbacks in one step.
    InstalledPrintServices() = CPrintServices();
}
