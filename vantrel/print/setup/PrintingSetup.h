#pragma once
// The program's printing, installed for the life of one object: the one printer catalog as the driver of
// the printer services (the PDF writer under "PDFCreator" and the empty name, the plot-file printer, the
// CUPS queues), the page devices of printer, plot-file and other-PDF-printer jobs, the in-process PDF
// printer program and the print log (rows written in order on a thread of the log's own).
#include "vantrel/core/PrinterServices.h"
#include "vantrel/print/cups/CupsPageDevice.h"
#include "vantrel/print/cups/PrinterCatalog.h"
#include "vantrel/print/log/PrintLogQueue.h"
#include "vantrel/print/pdf/PdfCreatorProgram.h"
#include "vantrel/print/pdf/PdfWriterPrinterDriver.h"

class CPrintingSetup {
public:
    // Installs the services (InstalledPrintServices, PrinterPaperServices); the print log is plot.mdb.
    CPrintingSetup();
    // Uninstalls them.
    ~CPrintingSetup();
    CPrintingSetup(const CPrintingSetup&) = delete;
    CPrintingSetup& operator=(const CPrintingSetup&) = delete;

    CPrinterCatalog& Catalog() { return m_catalog; }
    CPrinterPageDeviceSource& Devices() { return m_devices; }

private:
    CPdfWriterPrinterDriver m_pdfWriter;
    CPrinterCatalog m_catalog{&m_pdfWriter};
    CPrinterPaperServices m_printers{m_catalog};
    CPrinterPageDeviceSource m_devices{m_catalog};
    CPdfCreatorProgram m_pdfProgram;
    CPrintLogQueue m_printLog;  // plot.mdb, written off the user-interface thread
};
