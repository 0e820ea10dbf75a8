#include "vantrel/print/PrintServices.h"

CPrintServices& InstalledPrintServices()
{
    static CPrintServices services;
    return services;
}
