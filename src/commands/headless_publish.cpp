/*
 * Sends the latest day's report and alerts to the chosen services as numbered messages, noting in
 * the base each part that went out. runHeadlessPublish picks the services from the settings, reads
 * the day once and calls publishTo for each usable service in turn. publishTo compares the day's
 * parts with those noted for that service, sends the difference and returns a status. The statuses
 * are merged at the end, so trouble with one service does not keep the next from being tried.
 */
#include "commands/headless_publish.h"

#include "alerts/day_alerts.h"
#include "commands/exit_status.h"
#include "commands/writable_base.h"
#include "common/console_lines.h"
#include "publish/post_parts.h"
#include "publish/post_run.h"
#include "report/day_report.h"
#include "report/report_document.h"
#include "store/fetch_store.h"
#include "store/publication_store.h"
#include "store/store_error.h"

#include <QDir>
#include <QSet>
#include <algorithm>
#include <vector>

namespace vemo {

namespace {

// What the day's post is, read from the base.
struct DayPost {
    DayReport report;
    // Stays as constructed when the settings ask for the report alone.
    DayAlerts alerts;
};

QString baseProblem(const QString& dbPath, const StoreError& error) {
    return QStringLiteral("Impossible de lire ou d'écrire la publication dans la base\n%1\n\n%2")
        .arg(QDir::toNativeSeparators(dbPath), error.describe());
}

// "le 09/04 à 07:12", in local time.
QString postedWhen(const QDateTime& sentUtc) {
    return sentUtc.toLocalTime().toString(QStringLiteral("'le 'dd/MM' à 'HH:mm"));
}

// The parts of parts not yet posted, by index; all of them when republish.
std::vector<int> pendingParts(const std::vector<PostedPart>& posted, qsizetype count,
                              bool republish) {
    // Left empty by republish, which makes every part pending again.
    QSet<int> done;
    if (!republish) {
        for (const PostedPart& part : posted)
            done.insert(part.part);
    }
    std::vector<int> pending;
    for (int i = 0; i < int(count); ++i) {
        // Noted part numbers count from 1 and indexes from 0: with three parts, of which 1 and 2
        // are noted, the result is index 2 alone.
        if (!done.contains(i + 1))
            pending.push_back(i);
    }
    return pending;
}

// Posts to one service; returns its status.
int publishTo(Database& db, const QString& dbPath, const PostTarget& target, const DayPost& post,
              PostContent content, bool republish) {
    const QString name = targetName(target);
    const QStringList parts = postParts(target.service, post.report, post.alerts, content);
    if (parts.isEmpty()) {
        printLine(stdout, QStringLiteral("%1 : aucune alerte le %2, rien à publier.")
                              .arg(name, reportDate(post.report.day)));
        return kPublishNothingNew;
    }
    const QString key = postServiceKey(target.service);
    std::vector<PostedPart> posted;
    try {
        posted = readPostedParts(db, post.report.day, key);
    } catch (const StoreError& error) {
        printLine(stderr, baseProblem(dbPath, error));
        return kPublishDatabaseFailed;
    }
    const std::vector<int> pending = pendingParts(posted, parts.size(), republish);
    if (pending.empty()) {
        // The list of posted parts cannot be empty here: there is at least one part, and none is
        // pending only when each has been noted. last can therefore be dereferenced.
        const auto last = std::max_element(
            posted.begin(), posted.end(),
            [](const PostedPart& a, const PostedPart& b) { return a.sentUtc < b.sentUtc; });
        printLine(stdout, QStringLiteral("%1 : le %2 est déjà publié %3 (--republier pour "
                                         "l'envoyer de nouveau).")
                              .arg(name, reportDate(post.report.day), postedWhen(last->sentUtc)));
        return kPublishNothingNew;
    }
    QStringList messages;
    // Runs parallel to messages and keeps each one's number within the whole day. If only the
    // third part is pending, the callback's index 0 stands for part 3, and 3 is what gets noted.
    std::vector<int> numbers;
    for (const int index : pending) {
        messages << parts.at(index);
        numbers.push_back(index + 1);
    }
    QString recordFailure;
    const PostOutcome outcome =
        postAndWait(target, messages, numbers, [&](int index, const QDateTime& sentUtc) {
            // The store error is kept as text and answered with false, so it does not pass through
            // postAndWait as an exception.
            try {
                recordPostedPart(db, post.report.day, key, numbers[size_t(index)], sentUtc);
                return true;
            } catch (const StoreError& error) {
                recordFailure = baseProblem(dbPath, error);
                return false;
            }
        });
    // Tested before outcome.failure, since a part that went out without being noted is a base
    // error. The message relies on outcome.sent counting that part: with numbers 2 and 3 and one
    // sent, it names part 2.
    if (!recordFailure.isEmpty()) {
        printLine(stderr, QStringLiteral("%1 : la partie %2 est envoyée mais n'a pas pu être "
                                         "notée ; les suivantes ne sont pas envoyées.\n%3")
                              .arg(name)
                              .arg(numbers[size_t(outcome.sent - 1)])
                              .arg(recordFailure));
        return kPublishDatabaseFailed;
    }
    if (!outcome.failure.isEmpty()) {
        printLine(stderr, outcome.failure + QStringLiteral("\nLa prochaine publication enverra "
                                                           "les parties restantes."));
        return kPublishRefused;
    }
    // The first figure counts this run's messages and the second the whole day's, so a resumed run
    // can say 1 of 3.
    printLine(stdout, QStringLiteral("%1 : le %2 est publié (%3 sur %4 messages envoyés).")
                          .arg(name, reportDate(post.report.day))
                          .arg(outcome.sent)
                          .arg(parts.size()));
    return kPublished;
}

// The worst status of the services': a base error, a refusal, then a post.
int combined(const std::vector<int>& statuses) {
    // The order of this list is the ranking: a post at one service and a refusal at the other give
    // kPublishRefused, while a post beside "nothing new" gives kPublished.
    for (const int status : {kPublishDatabaseFailed, kPublishRefused, kPublished}) {
        if (std::find(statuses.begin(), statuses.end(), status) != statuses.end())
            return status;
    }
    return kPublishNothingNew;
}

} // namespace

int runHeadlessPublish(const QString& dbPath, std::optional<PostService> only, bool republish,
                       const QString& settingsPath) {
    const PublicationSettingsRead read = readPublicationSettings(settingsPath);
    if (!read.refusal.isEmpty()) {
        printLine(stderr, read.refusal);
        return kPublishRefused;
    }
    std::vector<PostService> services;
    for (const PostService service : {PostService::Discord, PostService::Telegram}) {
        const bool set = service == PostService::Discord ? read.settings.discordSet()
                                                         : read.settings.telegramSet();
        // A service named by the caller is kept even when it is not set; its target's refusal then
        // explains why below. The list is thus empty only when no service was named and none is
        // set.
        if ((!only && set) || (only && *only == service))
            services.push_back(service);
    }
    if (services.empty()) {
        printLine(stderr, QStringLiteral("Aucune publication n'est réglée : donnez un webhook "
                                         "Discord ou un bot Telegram dans Paramètres, "
                                         "« Publication » (%1).")
                              .arg(QDir::toNativeSeparators(settingsPath)));
        return kPublishRefused;
    }
    WritableBase base(dbPath);
    Database* db = base.openForCommand();
    if (!db)
        return kPublishDatabaseFailed;
    DayPost post;
    try {
        post.report = readDayReport(*db, ReportTeam{std::nullopt, QString(), std::nullopt});
        // Alerts are read only when the content calls for them, with the idle days taken from the
        // fetch settings.
        if (read.settings.content != PostContent::Report)
            post.alerts = readDayAlerts(*db, readFetchSettings(*db).idleDays);
    } catch (const StoreError& error) {
        printLine(stderr, baseProblem(dbPath, error));
        return kPublishDatabaseFailed;
    }
    if (post.report.empty()) {
        printLine(stderr, QStringLiteral("L'historique est vide : rien à publier."));
        return kPublishNothingNew;
    }
    std::vector<int> statuses;
    for (const PostService service : services) {
        const PostTarget target = postTarget(service, read.settings);
        // A refused target is recorded as a status and skipped, leaving the other service its
        // turn.
        if (!target.refusal.isEmpty()) {
            printLine(stderr, QStringLiteral("%1 : %2.").arg(targetName(target), target.refusal));
            statuses.push_back(kPublishRefused);
            continue;
        }
        statuses.push_back(publishTo(*db, dbPath, target, post, read.settings.content, republish));
    }
    return combined(statuses);
}

} // namespace vemo
