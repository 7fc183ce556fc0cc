/*
 * Adapts a loaded layout to the key-level interface and answers whether layouts can type a
 * character. KeyLevelLayout copies the lowercased material base and language id and the bare file
 * name, then wraps the shared layout in a keyboard object that answers empty values when it holds
 * none. TTypableLayouts loads each layout of its folder on first request, keyed by lowercased file
 * name, and keeps the outcome, a failure included, for every later question.
 */
#include "KeyDataLevels.h"

#include "KeyDataExt.h"
#include "PathResolver.h"

#include <QDir>
#include <QFileInfo>

namespace kv {

QString TKeyDataLevelKeyboard::GetKeysByScanCodes(const QList<int> &scanCodes)
{
    return m_data ? m_data->GetKeysByScanCodes(scanCodes) : QString();
}

QString TKeyDataLevelKeyboard::HomeRow()
{
    return m_data ? m_data->HomeRow : QString();
}

QChar TKeyDataLevelKeyboard::SemicolonReplacement()
{
    return m_data ? m_data->semicolonReplacement : QChar();
}

TKeyLevelLayout KeyLevelLayout(std::shared_ptr<const TKeyDataExt> data)
{
    TKeyLevelLayout l;
    if (!data)
        return l;
    l.materialBase = data->materialBase.toLower();
    l.languageId = data->keyboardlanguageid.toLower();
    l.file = QFileInfo(data->thefilename).fileName();
    // The layout is moved only after its fields were read; reading data after this line would find
    // it empty.
    l.keyboard = std::make_shared<TKeyDataLevelKeyboard>(std::move(data));
    return l;
}

bool LayoutCanType(const TKeyDataExt &data, QChar c)
{
    // Blanks and line ends come from keys whose captions are their names.
    if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n')
        return true;
    const QString s(c);
    // A character on no key still counts when one of the layout's dead keys makes it from a base
    // letter.
    return data.getKeyInfo(s) != nullptr || data.LookupAccent(s, nullptr, nullptr) != nullptr;
}

bool TTypableLayouts::CanType(const QString &file, QChar c)
{
    const std::shared_ptr<TKeyDataExt> data = Layout(file);
    return data && LayoutCanType(*data, c);
}

std::shared_ptr<TKeyDataExt> TTypableLayouts::Layout(const QString &file)
{
    // Lowercased so "US.kbd" and "us.kbd" share one entry.
    auto it = m_layouts.find(file.toLower());
    if (it == m_layouts.end()) {
        QString path;
        int result = 0;
        std::shared_ptr<TKeyDataExt> data;
        if (PathResolver::Find(QDir::cleanPath(m_folder), file, &path))
            data = LoadKeyData(path, &result);
        // A missing file (result stays 0) or a failed load is stored as nullptr, so it is neither
        // searched for nor loaded again.
        it = m_layouts.emplace(file.toLower(), result == 1 ? data : nullptr).first;
    }
    return it->second;
}

}  // namespace kv
