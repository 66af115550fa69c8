#pragma once

#include <QByteArray>
#include <bzlib.h>

namespace vemo::test {

// data compressed as one bzip2 stream, blocks of level × 100 kB.
inline QByteArray bzip2Compress(const QByteArray& data, int level) {
    QByteArray out(data.size() + data.size() / 50 + 1024, '\0');
    unsigned size = unsigned(out.size());
    if (BZ2_bzBuffToBuffCompress(out.data(), &size, const_cast<char*>(data.constData()),
                                 unsigned(data.size()), level, 0, 0) != BZ_OK)
        return QByteArray();
    out.resize(size);
    return out;
}

// Rows of a summary (without its two first lines), n of them, over a few teams, with names
// of various lengths and scores going down; the same text for the same n.
inline QByteArray summaryRows(int n, unsigned team) {
    QByteArray text;
    quint64 seed = 12345;
    qint64 score = 4000000000000;
    for (int i = 0; i < n; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        const int length = 3 + int((seed >> 33) % 18);
        for (int c = 0; c < length; ++c)
            text += char('a' + (seed >> (c % 40)) % 26);
        score -= qint64((seed >> 20) % 5000000);
        if (score < 0)
            score = 0;
        const unsigned rowTeam = (seed >> 40) % 9 == 0 ? team : unsigned((seed >> 44) % 300);
        text += '\t' + QByteArray::number(score) + '\t' + QByteArray::number(i % 977) + '\t' +
                QByteArray::number(rowTeam) + '\n';
    }
    return text;
}

} // namespace vemo::test
