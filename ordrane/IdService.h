#pragma once
// Identifiers for new rows of the table-definition tables. A host may set its own service; the default one
// hands out numbers from a counter in the same database (CAPP_TF_IDCOUNTER, schema version 2), locked, read
// and raised inside the caller's transaction, skipping numbers the table already uses as FID.
#include "ordrane/OrdraneExport.h"

#include <QString>
#include <functional>
#include <memory>

class CADOConnection;

class ORDRANE_EXPORT IdService {
public:
    virtual ~IdService() = default;
    // A new FID for a row of the table, not yet used there. Throws when none can be given.
    virtual QString NewId(CADOConnection& connection, const QString& table) = 0;
};

// Makes the service each save uses; a factory answering null makes the save answer -6. An empty factory
// restores the default service.
using IdServiceFactory = std::function<std::unique_ptr<IdService>()>;
ORDRANE_EXPORT void SetIdServiceFactory(IdServiceFactory factory);

namespace ordrane {

std::unique_ptr<IdService> CreateIdService();

}  // namespace ordrane
