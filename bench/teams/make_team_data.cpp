// Writes a daily team summary like the official one, for the benchmark: TEAMS teams in number
// order with names of all kinds (a few over two lines, some beginning with a TAB, some that
// look like numbers), scores spread over eight orders of magnitude, growing with DAY.
//   bench_teams_data FILE TEAMS DAY
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

std::uint64_t state = 0x9E3779B97F4A7C15ULL;

std::uint64_t random64() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

std::uint64_t below(std::uint64_t n) {
    return random64() % n;
}

std::string nameOf(std::uint64_t team) {
    static const char* const pieces[] = {"a", "e", "i", "o", "u", "r", "s", " ", "n", "l",
                                         "k", "m", "x", "_", "0", "7", "B", "Z", "é", "中"};
    std::string name;
    const std::uint64_t kind = below(1000);
    if (kind == 0)
        name = "\t"; // a name that begins with a TAB
    const std::uint64_t length = 3 + below(25);
    for (std::uint64_t i = 0; i < length; ++i)
        name += pieces[below(sizeof pieces / sizeof *pieces)];
    if (kind == 1)
        name += "\n"; // over two physical lines
    if (kind == 2)
        name = std::to_string(team * 7 % 1000); // looks like a number
    return name;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FILE TEAMS DAY\n", argv[0]);
        return 2;
    }
    const std::uint64_t teams = std::strtoull(argv[2], nullptr, 10);
    const int day = std::atoi(argv[3]);
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out)
        return 1;
    // Days from Saturday 1 August 2026 at 10:20 GMT.
    std::tm when{};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 7;
    when.tm_mday = 1 + day;
    when.tm_hour = 10;
    when.tm_min = 20;
    const std::time_t t = timegm(&when);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%a %b %e %H:%M:%S GMT %Y", &utc);
    std::fprintf(out, "%s\nteam\tteamname\tscore\twu\n", stamp);
    std::fprintf(out, "0\tDefault (No team specified)\t8213749748944\t364747804\n");
    for (std::uint64_t team = 1; team <= teams; ++team) {
        // A score of 1 to 10^11 (most teams small), and a daily gain of its own.
        const std::uint64_t magnitude = below(9);
        std::uint64_t score = 1 + below(10);
        for (std::uint64_t m = 0; m < magnitude; ++m)
            score = score * 10 + below(10);
        const std::uint64_t gain = score / (50 + below(500));
        score += gain * std::uint64_t(day);
        std::fprintf(out, "%llu\t%s\t%llu\t%llu\n", static_cast<unsigned long long>(team),
                     nameOf(team).c_str(), static_cast<unsigned long long>(score),
                     static_cast<unsigned long long>(score / 3000 + 1));
        state ^= team * 0x2545F4914F6CDD1DULL; // the same team, the same draws every day
        state = state ? state : 1;
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
