#pragma once
// A printed report as data: a title, then blocks (headings, paragraphs, label/value fields,
// tables, pictures) that the renderer lays out to pages. Diplomas, results reports and lesson
// plans are all built as one of these.
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;
class QRectF;

namespace kv {

struct TReportTable {
    QStringList Header;       // repeated on every page the table reaches
    QList<QStringList> Rows;
    QList<double> Widths;     // relative column widths; empty: equal
    QList<int> RightAligned;  // columns of numbers
};

// Draws a picture into rect; unit is device pixels per screen pixel (96 dpi).
using TReportPaint = std::function<void(QPainter &p, const QRectF &rect, double unit)>;

struct TReportBlock {
    enum Kind { Heading, Paragraph, Fields, Table, Picture, Space, PageBreak };
    Kind kind = Paragraph;
    QString Text;
    double PointSize = 10.5;
    bool Bold = false;
    bool Centered = false;
    bool FitOneLine = false;  // a name: shrunk to fit one line before it wraps
    QList<QPair<QString, QString>> FieldList;
    TReportTable TableData;
    double HeightMm = 0;  // pictures and spaces
    TReportPaint Paint;
};

struct TReport {
    QString Title;
    bool Landscape = false;
    bool Framed = false;  // a drawn border: diplomas
    QString Footer;       // left of the page number, e.g. the installation's name
    QImage Logo;          // top right of the first page when set

    QList<TReportBlock> Blocks;

    TReportBlock &Add(TReportBlock::Kind kind, const QString &text = QString())
    {
        TReportBlock b;
        b.kind = kind;
        b.Text = text;
        if (kind == TReportBlock::Heading) {
            b.PointSize = 14;
            b.Bold = true;
        }
        Blocks.append(b);
        return Blocks.last();
    }
    TReportBlock &AddFields(const QList<QPair<QString, QString>> &fields)
    {
        TReportBlock &b = Add(TReportBlock::Fields);
        b.FieldList = fields;
        return b;
    }
    TReportBlock &AddTable(const TReportTable &table)
    {
        TReportBlock &b = Add(TReportBlock::Table);
        b.TableData = table;
        return b;
    }
    TReportBlock &AddPicture(double heightMm, TReportPaint paint, const QString &caption = QString())
    {
        TReportBlock &b = Add(TReportBlock::Picture, caption);
        b.HeightMm = heightMm;
        b.Paint = std::move(paint);
        return b;
    }
    TReportBlock &AddSpace(double heightMm)
    {
        TReportBlock &b = Add(TReportBlock::Space);
        b.HeightMm = heightMm;
        return b;
    }
};

}  // namespace kv
