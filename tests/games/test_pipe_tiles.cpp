// The pipe board's tiles: the shipped tile set is what the code draws, tiles are cut from it at
// their places, and water recolours only the pipe up to the fill.
#include "TestSupport.h"
#include "UPipeGame.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// A pixel counts as green when its green channel beats both red and blue by more than 20. Only the
// columns from fromX up to, but not including, toX are counted.
int GreenPixels(const QImage &img, int fromX, int toX)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = fromX; x < toX; ++x) {
            const QRgb p = img.pixel(x, y);
            n += qGreen(p) > qRed(p) + 20 && qGreen(p) > qBlue(p) + 20;
        }
    return n;
}

TEST(PipeTiles, TheShippedTileSetIsTheDrawnOneAndTilesAreCutAtTheirPlaces)
{
    for (int scale : {1, 2}) {
        const QString name = scale == 1 ? QStringLiteral("pipe_tileset.bmp") : QStringLiteral("pipe_tileset@2x.bmp");
        const QImage shipped(kvtest::DataPath(name));
        // The shipped sheet must be 512 pixels square times the scale and match the drawn sheet
        // once both are converted to RGB32.
        ASSERT_EQ(shipped.size(), QSize(512, 512) * scale) << "run tools/pipetiles (make_pipe_tileset data)";
        EXPECT_EQ(shipped.convertToFormat(QImage::Format_RGB32), PipeTiles::Sheet(scale).convertToFormat(QImage::Format_RGB32))
            << name.toStdString();
    }
    // One set loads from the data folder, the other is pointed at an empty folder and falls back
    // to drawing. Their status strings and tiles must agree.
    PipeTiles loaded, drawn;
    EXPECT_EQ(loaded.LoadTileset(QFileInfo(kvtest::DataPath(QStringLiteral("pipe_tileset.bmp"))).path()),
              "Tileset loaded: 512x512");
    QTemporaryDir empty;
    EXPECT_EQ(drawn.LoadTileset(empty.path()), "Tileset not found, drawing the tiles");
    for (qreal dpr : {1.0, 2.0})
        for (int index : {0, 1, 3, 4, 5, 6, 7}) {
            const QImage a = loaded.Source(index, dpr).convertToFormat(QImage::Format_RGB32);
            EXPECT_EQ(a, drawn.Source(index, dpr).convertToFormat(QImage::Format_RGB32)) << index << " at " << dpr;
            EXPECT_GT(GreenPixels(a, 0, a.width()), 0) << "a pipe shows on tile " << index;
        }
}

TEST(PipeTiles, WaterRecoloursThePipeUpToTheFill)
{
    PipeTiles tiles;
    for (qreal dpr : {1.0, 2.0}) {
        const QImage dry = tiles.Tile(0, 0, dpr);
        // A fill of 32 must turn the left 32*dpr columns non-green and leave the rest as dry, and
        // a fill of 64 must leave no green at all.
        const int half = int(32 * dpr), all = dry.width();
        ASSERT_GT(GreenPixels(dry, 0, half), 0);
        for (auto wet : {PipeTiles::Water, PipeTiles::Wet}) {
            const QImage filling = tiles.Tile(0, 0, dpr, wet, 32);
            EXPECT_EQ(GreenPixels(filling, 0, half), 0);
            EXPECT_EQ(GreenPixels(filling, half, all), GreenPixels(dry, half, all));
            EXPECT_EQ(GreenPixels(tiles.Tile(0, 0, dpr, wet, 64), 0, all), 0);
        }
        // Turned tiles: a quarter turn of the straight pipe is the vertical one.
        EXPECT_EQ(tiles.Tile(0, 90, dpr), PipeTiles::Draw(0, dpr).transformed(QTransform().rotate(90)));
    }
    // With caching off, a tile must equal the one a new, cached instance gives for the same
    // arguments.
    tiles.Cached = false;
    EXPECT_EQ(tiles.Tile(1, 180, 2.0, PipeTiles::Water, 20, 3), [] {
        PipeTiles cached;
        return cached.Tile(1, 180, 2.0, PipeTiles::Water, 20, 3);
    }());
}

}  // namespace
