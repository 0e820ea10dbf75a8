#pragma once
// libcups, loaded by the first call that talks to CUPS: the program and the tools start without it and the
// libraries it brings (GnuTLS, Kerberos, Avahi and more), and a run that writes PDF or plot files never
// loads it.
#include <cups/cups.h>

// The PPD calls are marked deprecated since CUPS 1.6 in favour of the IPP attributes, but only the PPD holds
// the landscape turn and the user-size range of a driver queue, and CUPS 2.4 still makes a PPD for every
// permanent queue. The queue reader keeps to this one file.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>

// The calls of libcups the catalog and the page devices make.
#define VANTREL_CUPS_CALLS(X)                                                                                  \
    X(cupsGetNamedDest) X(cupsGetDests2) X(cupsFreeDests) X(cupsGetOption) X(cupsGetPPD2) X(cupsCopyDestInfo) \
    X(cupsFreeDestInfo) X(cupsGetDestMediaCount) X(cupsGetDestMediaByIndex) X(cupsGetDestMediaDefault)       \
    X(cupsAddOption) X(cupsFreeOptions) X(cupsPrintFile) X(ppdOpenFile) X(ppdClose) X(ppdMarkDefaults)       \
    X(ppdPageSize) X(ppdFindOption) X(ppdFindChoice) X(ppdFindAttr) X(ppdFirstOption) X(ppdNextOption)       \
    X(cupsGetJobs2) X(cupsFreeJobs)

struct CupsLibrary {
#define VANTREL_CUPS_POINTER(name) decltype(&::name) name = nullptr;
    VANTREL_CUPS_CALLS(VANTREL_CUPS_POINTER)
#undef VANTREL_CUPS_POINTER

    // The library, loaded once; null when it cannot be loaded or lacks a call (there are no queues then).
    static const CupsLibrary* Get();
};

#pragma GCC diagnostic pop
