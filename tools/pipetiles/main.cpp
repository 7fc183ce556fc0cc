// Writes the pipe game's tile set as the game draws it: pipe_tileset.bmp (512 x 512) and
// pipe_tileset@2x.bmp into the folder given (the installation's data folder).
#include "UPipeGame.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_pipe_tileset FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (int scale : {1, 2}) {
        const QString name = scale == 1 ? QStringLiteral("pipe_tileset.bmp") : QStringLiteral("pipe_tileset@2x.bmp");
        if (!kv::PipeTiles::Sheet(scale).save(folder.filePath(name), "BMP")) {
            std::fprintf(stderr, "make_pipe_tileset: cannot write %s\n", qPrintable(folder.filePath(name)));
            return 1;
        }
    }
    return 0;
}
