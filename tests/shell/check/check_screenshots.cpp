// Checks the screenshot tool's pictures: the index names the expected number
// of pictures, and every picture it names exists, has the screen's size and is
// not blank (several colours, none covering nearly all of it).
//   check_screenshots FOLDER COUNT WIDTH HEIGHT
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: check_screenshots FOLDER COUNT WIDTH HEIGHT\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int count = atoi(argv[2]);
    const QSize size(atoi(argv[3]), atoi(argv[4]));
    QFile index(folder + "/index.txt");
    if (!index.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "no index: %s\n", qPrintable(index.fileName()));
        return 1;
    }
    int failures = 0;
    int pictures = 0;
    QTextStream in(&index);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.trimmed().isEmpty())
            continue;
        ++pictures;
        const QString name = line.section('\t', 0, 0);
        QImage image(folder + "/" + name);
        if (image.isNull()) {
            std::fprintf(stderr, "%s: missing or unreadable (%s)\n", qPrintable(name), qPrintable(line));
            ++failures;
            continue;
        }
        if (image.size() != size) {
            std::fprintf(stderr, "%s: %dx%d, not %dx%d\n", qPrintable(name), image.width(), image.height(),
                         size.width(), size.height());
            ++failures;
        }
        // Every fourth pixel of every fourth row.
        QHash<QRgb, int> colours;
        int samples = 0;
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4, ++samples)
                ++colours[image.pixel(x, y)];
        int most = 0;
        for (int n : colours)
            most = std::max(most, n);
        // Blank: hardly any colours, or one colour nearly everywhere. A
        // maximised window with a sparse tab still draws its title bar,
        // tabs and frame (a few per cent of the screen).
        if (colours.size() < 16 || most > samples * 995 / 1000) {
            std::fprintf(stderr, "%s: blank (%d colours, the commonest on %d of %d samples) (%s)\n",
                         qPrintable(name), colours.size(), most, samples, qPrintable(line));
            ++failures;
        }
    }
    if (pictures != count) {
        std::fprintf(stderr, "the index names %d pictures, not %d\n", pictures, count);
        ++failures;
    }
    std::printf("%d pictures checked, %d failures\n", pictures, failures);
    return failures == 0 ? 0 : 1;
}
