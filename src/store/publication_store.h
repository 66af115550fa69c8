#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <vector>

namespace vemo {

class Database;

// What went out of a day's post to one service, part by part, so that a part is never sent
// twice and a second run can say when the day was posted. Not a secret: neither the address
// nor the token is kept here.
struct PostedPart {
    int part = 0;      // from 1, in sending order
    QDateTime sentUtc; // when the service took it
};

// The parts of day's post recorded for service ("discord", "telegram"), in part order.
// Empty for a base that predates the table. Throws StoreError.
std::vector<PostedPart> readPostedParts(Database& db, const QDate& day, const QString& service);

// Records that part went out now, in a transaction of its own unless one is open (the table
// added first to a base that predates it). Throws StoreError.
void recordPostedPart(Database& db, const QDate& day, const QString& service, int part,
                      const QDateTime& sentUtc);

// Forgets what went out of day's post to service, before it is sent again whole.
void forgetPostedParts(Database& db, const QDate& day, const QString& service);

} // namespace vemo
