/*
 * Hands out identifiers for new rows through a replaceable service. The default service draws a
 * number from the database counter, looks it up in the target table and draws again while a row
 * there already has it; failures leave as exceptions. The factory kept here is one per process and
 * is read and replaced without a lock.
 */
#include "ordrane/IdService.h"

#include "ordrane/ado/Counter.h"
#include "ordrane/ado/OvCappRecordSet.h"
#include "ordrane/ado/AdoTypes.h"

#include <stdexcept>

namespace {

constexpr int kMostTries = 1000;

// Numbers of the database's own counter, as text.
class CounterIdService : public IdService {
public:
    QString NewId(CADOConnection& connection, const QString& table) override
    {
        // A placeholder can stand for the FID value but not for a table name, which is pasted into
        // the SELECT, so the name is checked before the counter is raised.
        if (!ado::isPlainIdentifier(table))
            throw std::invalid_argument("table name");
        for (int tries = 0; tries < kMostTries; ++tries) {
            QString error;
            const std::optional<int> next =
                ordrane::ReserveNextNumber(connection, QStringLiteral("CAPP_TF_IDCOUNTER"), QStringLiteral("FNEXTID"), error);
            if (!next)
                throw std::runtime_error(error.toStdString());
            const QString id = QString::number(*next);
            COvCappRecordSet used(connection);
            if (used.Open(QStringLiteral("SELECT FID FROM %1 WHERE FID = ?").arg(table), {id}, 1) < 0)
                throw std::runtime_error(used.GetLastError().toStdString());
            // If the counter gives 7, 8 and 9 while 7 and 8 are taken, the third pass returns "9".
            if (used.GetRecordCount() == 0)
                return id;
        }
        throw std::runtime_error("no free identifier");
    }
};

IdServiceFactory& factory()
{
    static IdServiceFactory made;
    return made;
}

}  // namespace

void SetIdServiceFactory(IdServiceFactory f)
{
    factory() = std::move(f);
}

namespace ordrane {

std::unique_ptr<IdService> CreateIdService()
{
    // A set factory is called anew each time, and a null result is passed on.
    return factory() ? factory()() : std::make_unique<CounterIdService>();
}

}  // namespace ordrane
