#pragma once

#include <QString>
#include <optional>

namespace vemo {

struct FetchCommand {
    std::optional<quint32> team; // --equipe, else the settings' team
    QString userUrl;             // --url-membres, else the settings' address
    QString teamUrl;             // --url-equipes, else the settings' address
    int stallSeconds = 60;       // --delai-reseau
};

// Fetches the team summary and the user summary, then imports the team file and the user
// file, each in its own transaction as --import does, and prints the day's alerts. A failed
// download imports nothing (status 1); an unchanged file (304) or a listing already today's
// is "rien de nouveau" (status 3). Returns the exit status.
int runHeadlessFetch(const QString& dbPath, const FetchCommand& command);

} // namespace vemo
