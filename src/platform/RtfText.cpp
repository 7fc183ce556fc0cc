#include "RtfText.h"

#include "CodePage.h"

#include <algorithm>
#include <vector>

namespace kv {

namespace {

bool IsSkippedDestination(QByteArrayView word)
{
    // These destinations hold no body text; they are skipped only when the control word is the
    // first token of its group.
    static const char *const kSkipped[] = {"fonttbl", "colortbl", "stylesheet", "info", "pict",
                                           "header", "footer", "object", "themedata", "datastore",
                                           "latentstyles", "listtable", "listoverridetable", "rsidtbl",
                                           "generator", "xmlnstbl", "filetbl"};
    for (const char *s : kSkipped)
        if (word == QByteArrayView(s))
            return true;
    return false;
}

struct GroupState {
    bool skip = false;
    int uc = 1;  // characters that stand in for a "\u" character
};

}  // namespace

std::optional<QString> RtfToPlainText(QByteArrayView rtf)
{
    if (!rtf.startsWith("{\\rtf"))
        return std::nullopt;
    QString out;
    // The bottom entry stands for text outside any group and is never popped, so an unbalanced "}"
    // cannot empty the stack.
    std::vector<GroupState> stack{GroupState{}};
    int pendingSkip = 0;  // fallback characters after a "\u" still to drop
    QByteArray bytes;     // "\'hh" bytes waiting to be decoded together
    auto flushBytes = [&] {
        if (!bytes.isEmpty()) {
            if (!stack.back().skip)
                out += DecodeCodePage(bytes);
            bytes.clear();
        }
    };
    auto put = [&](QStringView s) {
        flushBytes();
        if (!stack.back().skip)
            out += s;
    };
    const qsizetype n = rtf.size();
    bool groupStart = false;  // the last token opened a group
    // Groups opened beyond 512 levels are counted here, so their closing braces are matched before
    // any stored state is popped.
    qsizetype extraDepth = 0;
    for (qsizetype i = 0; i < n;) {
        const char c = rtf[i];
        if (c == '{') {
            flushBytes();
            // Deep nesting shares the innermost state instead of growing without bound.
            if (stack.size() < 512)
                stack.push_back(stack.back());
            else
                ++extraDepth;
            groupStart = true;
            pendingSkip = 0;
            ++i;
            continue;
        }
        if (c == '}') {
            flushBytes();
            if (extraDepth > 0)
                --extraDepth;
            else if (stack.size() > 1)
                stack.pop_back();
            groupStart = false;
            pendingSkip = 0;
            ++i;
            continue;
        }
        // Raw line breaks in RTF carry no text and are ignored.
        if (c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        const bool wasGroupStart = groupStart;
        groupStart = false;
        if (c != '\\') {
            if (pendingSkip > 0) {
                --pendingSkip;
            } else {
                flushBytes();
                // NUL bytes are dropped.
                if (!stack.back().skip && c != '\0')
                    out += DecodeCodePage(QByteArrayView(&c, 1));
            }
            ++i;
            continue;
        }
        // A control word or symbol.
        ++i;
        if (i >= n)
            break;
        const char s = rtf[i];
        if (s == '\'') {
            // At most two hex digits are taken, fewer at the end of the data. Digits that fail to
            // parse are still consumed and add nothing. While fallback characters are owed, a
            // "\'hh" counts as one of them.
            const QByteArray hex = rtf.sliced(i + 1, std::min<qsizetype>(2, n - i - 1)).toByteArray();
            bool ok = false;
            const int v = hex.toInt(&ok, 16);
            i += 1 + hex.size();
            if (pendingSkip > 0) {
                --pendingSkip;
            } else if (ok) {
                bytes += char(v);
            }
            continue;
        }
        // A control symbol is a backslash followed by a non-letter. "\*" marks the group as
        // skipped only when it opens the group, and unknown symbols are dropped.
        if (!((s >= 'a' && s <= 'z') || (s >= 'A' && s <= 'Z'))) {
            ++i;
            if (s == '*') {
                if (wasGroupStart)
                    stack.back().skip = true;
            } else if (s == '\\' || s == '{' || s == '}') {
                if (pendingSkip > 0)
                    --pendingSkip;
                else
                    put(QString(QChar::fromLatin1(s)));
            } else if (s == '~') {
                put(u" ");
            } else if (s == '_') {
                put(u"-");
            } else if (s == '\r' || s == '\n') {
                // A backslash before a raw line break is a paragraph break.
                put(u"\n");
            }
            continue;
        }
        const qsizetype start = i;
        // Control words are cut at 32 letters and parameters at 10 digits, which always fits in
        // qint64.
        while (i < n && ((rtf[i] >= 'a' && rtf[i] <= 'z') || (rtf[i] >= 'A' && rtf[i] <= 'Z')) && i - start < 32)
            ++i;
        const QByteArrayView word = rtf.sliced(start, i - start);
        bool hasParam = false;
        qint64 param = 0;
        bool negative = false;
        if (i < n && rtf[i] == '-') {
            negative = true;
            ++i;
        }
        const qsizetype digits = i;
        while (i < n && rtf[i] >= '0' && rtf[i] <= '9' && i - digits < 10) {
            param = param * 10 + (rtf[i] - '0');
            ++i;
        }
        hasParam = i > digits;
        if (negative)
            param = -param;
        // A single space after a control word is its delimiter and is consumed.
        if (i < n && rtf[i] == ' ')
            ++i;
        // Skipping covers the whole group: nested groups copy the state and it is dropped at the
        // matching "}".
        if (wasGroupStart && IsSkippedDestination(word)) {
            stack.back().skip = true;
            continue;
        }
        if (word == "par" || word == "line" || word == "sect" || word == "page") {
            put(u"\n");
        } else if (word == "tab") {
            put(u"\t");
        } else if (word == "uc" && hasParam) {
            stack.back().uc = int(std::clamp<qint64>(param, 0, 16));
        } else if (word == "u" && hasParam) {
            const auto code = char16_t(param < 0 ? param + 65536 : param);
            put(QStringView(&code, 1));
            pendingSkip = stack.back().uc;
        } else if (word == "emdash") {
            put(u"\u2014");
        } else if (word == "endash") {
            put(u"\u2013");
        } else if (word == "lquote") {
            put(u"\u2018");
        } else if (word == "rquote") {
            put(u"\u2019");
        } else if (word == "ldblquote") {
            put(u"\u201C");
        } else if (word == "rdblquote") {
            put(u"\u201D");
        } else if (word == "bullet") {
            put(u"\u2022");
        }
    }
    flushBytes();
    return out;
}

}  // namespace kv
