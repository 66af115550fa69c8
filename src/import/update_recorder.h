#pragma once

#include "formats/day_source.h"
#include "store/update_store.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace vemo {

class Database;

// Keeps the members of a listing as the rows stream by, to write them as an update of the
// history once the listing's instant is known.
class UpdateRecorder {
public:
    void add(const DayRow& row);
    // Writes the update of that instant, inside the caller's transaction (an invalid instant
    // writes nothing), then keeps what "Relevés gardés" and "Jours gardés" keep. Returns the
    // updates removed.
    int finish(Database& db, const QDateTime& instant, const QString& dateText);

private:
    std::vector<UpdateMember> m_members;
};

// The seconds since 1970 an update is kept under.
qint64 updateInstantOf(const QDateTime& instant);

// The end message's line for a listing older than today's of the same day.
QString earlierUpdateText(const QString& file, const QString& listingDate,
                          const QString& todayDate);

} // namespace vemo
