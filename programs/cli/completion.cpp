// Writes the bash completion script of welkor-cli to the file named on the
// command line: the build makes it from the tool's own option table, so the
// completion knows every command and option the parser knows.

#include <QFile>
#include <QString>

#include <cstdio>

#include "optiontable.h"

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: welkor_cli_completion FILE\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    const QByteArray script = welkor::cli::bashCompletion().toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size() || !file.flush()) {
        std::fprintf(stderr, "welkor_cli_completion: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
