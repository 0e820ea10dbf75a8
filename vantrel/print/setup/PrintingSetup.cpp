#include "vantrel/print/setup/PrintingSetup.h"

#include "vantrel/print/PrintServices.h"
#include "vantrel/print/log/PrintLog.h"

CPrintingSetup::CPrintingSetup()
{
    CPrintServices& services = InstalledPrintServices();
    services.printers = &m_printers;
    services.devices = &m_devices;
    services.pdfProgram = &m_pdfProgram;
    services.printLog = [](const QDateTime& time, const QString& name, const QString& size) {
        CPrintLog().AddRow(time, name, size);
    };
    SetPrinterPaperServices(&m_printers);
}

CPrintingSetup::~CPrintingSetup()
{
    SetPrinterPaperServices(nullptr);
    InstalledPrintServices() = CPrintServices();
}
