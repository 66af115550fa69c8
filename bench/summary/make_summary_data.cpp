// Writes a daily user summary like the official one, for the benchmark: rows sorted by score,
// largest first, over many teams, with one team of a given size spread among them.
//   bench_summary_data FILE ROWS TEAM MEMBERS
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

void appendName(std::string& name) {
    static const char* const pieces[] = {"a", "e", "i", "o", "u", "r",  "s", "t",
                                         "n", "l", "k", "m", "x", "_",  "0", "7",
                                         "B", "Z", "é", "ü", "ñ", "中", "фо"};
    const std::uint64_t length = 4 + below(20);
    for (std::uint64_t i = 0; i < length; ++i)
        name += pieces[below(sizeof pieces / sizeof *pieces)];
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s FILE ROWS TEAM MEMBERS\n", argv[0]);
        return 2;
    }
    const std::uint64_t rows = std::strtoull(argv[2], nullptr, 10);
    const std::uint64_t team = std::strtoull(argv[3], nullptr, 10);
    const std::uint64_t members = std::strtoull(argv[4], nullptr, 10);
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fputs("Tue Dec 22 04:49:48 GMT 2026\nname\tscore\twu\tteam\n", out);
    std::uint64_t membersLeft = members;
    std::string line;
    for (std::uint64_t rank = 0; rank < rows; ++rank) {
        const auto score = std::uint64_t(4e12 / std::pow(double(rank + 1), 1.6));
        const std::uint64_t wu = score / 3000 + below(5);
        std::uint64_t rowTeam;
        if (below(rows - rank) < membersLeft) {
            rowTeam = team;
            --membersLeft;
        } else {
            rowTeam = below(10) < 3 ? 0 : 1 + below(300000);
            if (rowTeam == team)
                ++rowTeam;
        }
        line.clear();
        appendName(line);
        line += '\t' + std::to_string(score) + '\t' + std::to_string(wu) + '\t' +
                std::to_string(rowTeam) + '\n';
        std::fwrite(line.data(), 1, line.size(), out);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
