/*
 * Holds one service table for the whole process and prefers a caller's own printer services to the
 * installed ones.
 */
#include "vantrel/print/PrintServices.h"

#include "vantrel/core/PrinterServices.h"

CPrintServices& InstalledPrintServices()
{
    static CPrintServices services;
    return services;
}

CPrinterPaperServices* PrintersOf(const CPrintServices& services)
{
    return services.printers ? services.printers : PrinterPaperServices();
}
