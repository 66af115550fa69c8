#pragma once

#include "publish/post_service.h"

#include <QString>
#include <optional>

namespace vemo {

// Posts the latest history day's report (and its alerts, as the settings say) to each service
// the publication file sets, or to the one named. Each part goes out once per day and
// service: what went out is recorded in the base as it goes, so that a run stopped midway
// sends only the rest next time, and a day posted whole is said "déjà publié" unless
// republish. Returns the exit statuses of --publier.
int runHeadlessPublish(const QString& dbPath, std::optional<PostService> only, bool republish,
                       const QString& settingsPath);

} // namespace vemo
