#include "MarkupBounds.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>
#include <vector>

namespace marevo::richtext {

namespace {

bool isAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

QSet<QByteArray> setOf(std::initializer_list<const char *> names)
{
    QSet<QByteArray> set;
    for (const char *n : names)
        set.insert(QByteArray(n));
    return set;
}

// Elements that never hold content, and those the parser ignores in a body (no nesting either way).
const QSet<QByteArray> &voidElements()
{
    static const QSet<QByteArray> set = setOf({"area", "base", "br", "col", "embed", "hr", "img", "image",
        "input", "keygen", "link", "meta", "param", "source", "track", "wbr", "basefont", "bgsound", "frame",
        "html", "head", "body", "frameset"});
    return set;
}
// Their content is text up to their own end tag.
const QSet<QByteArray> &rawTextElements()
{
    static const QSet<QByteArray> set
        = setOf({"script", "style", "xmp", "iframe", "noembed", "noframes", "textarea", "title"});
    return set;
}
// Closed implicitly by other tags, and reopened by the parser until their own end tag.
const QSet<QByteArray> &formattingElements()
{
    static const QSet<QByteArray> set = setOf(
        {"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike", "strong", "tt", "u"});
    return set;
}
const QSet<QByteArray> &closesParagraph()
{
    static const QSet<QByteArray> set = setOf({"address", "article", "aside", "blockquote", "center",
        "details", "dialog", "dir", "div", "dl", "fieldset", "figcaption", "figure", "footer", "header",
        "hgroup", "main", "menu", "nav", "ol", "p", "section", "summary", "ul", "h1", "h2", "h3", "h4", "h5",
        "h6", "pre", "listing", "form", "li", "dd", "dt", "table", "hr", "xmp"});
    return set;
}
// Where the search for an element to close stops. Wider than the parser's scopes: stopping early only
// counts deeper, never shallower.
const QSet<QByteArray> &scopeBoundaries()
{
    static const QSet<QByteArray> set = setOf({"applet", "caption", "html", "table", "td", "th", "marquee",
        "object", "template", "select", "svg", "math", "button"});
    return set;
}
// Where an li, dd or dt start tag stops looking for an open one to close.
const QSet<QByteArray> &listItemStops()
{
    static const QSet<QByteArray> set
        = setOf({"applet", "blockquote", "button", "caption", "center", "dir", "dl", "fieldset", "figure",
            "form", "h1", "h2", "h3", "h4", "h5", "h6", "html", "listing", "marquee", "menu", "object", "ol",
            "pre", "select", "table", "tbody", "td", "template", "tfoot", "th", "thead", "tr", "ul", "svg",
            "math", "article", "aside", "details", "footer", "header", "main", "nav", "section", "summary"});
    return set;
}

bool isHeading(const QByteArray &name)
{
    return name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6';
}

bool isTablePart(const QByteArray &name)
{
    return name == "table" || name == "caption" || name == "colgroup" || name == "tbody" || name == "thead"
        || name == "tfoot" || name == "tr" || name == "td" || name == "th";
}

struct Tag
{
    QByteArray name; // ASCII lower case
    QByteArray attributes; // as written, the identity of a formatting element
    qsizetype end = 0; // one past its ">"
    bool closing = false;
    bool selfClosing = false;
};

// The tag opening at `at` ("<" then a letter, or "</" then a letter), read as the HTML tokenizer reads
// it: a quote starts a value only after "="; nothing when the input ends inside it (the parser drops it).
std::optional<Tag> scanTag(const QByteArray &s, qsizetype at)
{
    const qsizetype n = s.size();
    Tag tag;
    qsizetype k = at + 1;
    if (s[k] == '/') {
        tag.closing = true;
        ++k;
    }
    const qsizetype nameStart = k;
    while (k < n && !isSpace(s[k]) && s[k] != '/' && s[k] != '>')
        ++k;
    tag.name = s.mid(nameStart, k - nameStart).toLower();
    const qsizetype attributesStart = k;
    for (;;) {
        while (k < n && (isSpace(s[k]) || s[k] == '/'))
            ++k;
        if (k >= n)
            return std::nullopt;
        if (s[k] == '>')
            break;
        ++k; // an attribute name's first character may be anything, "=" included
        while (k < n && !isSpace(s[k]) && s[k] != '/' && s[k] != '>' && s[k] != '=')
            ++k;
        while (k < n && isSpace(s[k]))
            ++k;
        if (k < n && s[k] == '=') {
            ++k;
            while (k < n && isSpace(s[k]))
                ++k;
            if (k < n && (s[k] == '"' || s[k] == '\'')) {
                const qsizetype close = s.indexOf(s[k], k + 1);
                if (close < 0)
                    return std::nullopt;
                k = close + 1;
            } else {
                while (k < n && !isSpace(s[k]) && s[k] != '>')
                    ++k;
            }
        }
    }
    tag.attributes = s.mid(attributesStart, k - attributesStart);
    tag.selfClosing = k > attributesStart && s[k - 1] == '/';
    tag.end = k + 1;
    return tag;
}

// End of a comment, doctype or bogus comment starting at `at`; n when the input ends inside it.
qsizetype markupDeclarationEnd(const QByteArray &s, qsizetype at)
{
    if (s.mid(at, 4) == "<!--") {
        qsizetype end = s.indexOf("-->", at + 2);
        const qsizetype bang = s.indexOf("--!>", at + 4);
        if (end < 0 || (bang >= 0 && bang < end))
            end = bang < 0 ? -1 : bang + 1;
        return end < 0 ? s.size() : end + 3;
    }
    const qsizetype end = s.indexOf('>', at);
    return end < 0 ? s.size() : end + 1;
}

// Start of the end tag closing raw text `name` from `from` on, or n.
qsizetype rawTextEnd(const QByteArray &s, const QByteArray &name, qsizetype from)
{
    const qsizetype n = s.size();
    for (qsizetype k = s.indexOf("</", from); k >= 0; k = s.indexOf("</", k + 2)) {
        const qsizetype after = k + 2 + name.size();
        if (after <= n && s.mid(k + 2, name.size()).toLower() == name
            && (after == n || isSpace(s[after]) || s[after] == '/' || s[after] == '>'))
            return k;
    }
    return n;
}

// Every "<" that could open a tag or a comment, from the first one past `maxTags` tag starts on, is
// written as "&lt;".
QByteArray capTags(const QByteArray &html, int maxTags)
{
    int tags = 0;
    qsizetype cut = -1;
    for (qsizetype k = html.indexOf('<'); k >= 0 && k + 1 < html.size(); k = html.indexOf('<', k + 1)) {
        if (isAlpha(html[k + 1]) && ++tags > maxTags) {
            cut = k;
            break;
        }
    }
    if (cut < 0)
        return html;
    QByteArray out = html.left(cut);
    for (qsizetype k = cut; k < html.size(); ++k) {
        const char next = k + 1 < html.size() ? html[k + 1] : '\0';
        if (html[k] == '<' && (isAlpha(next) || next == '/' || next == '!' || next == '?'))
            out += "&lt;";
        else
            out += html[k];
    }
    return out;
}

class DepthLimiter
{
public:
    DepthLimiter(const QByteArray &in, int maxDepth)
        : m_in(in)
        , m_maxDepth(maxDepth)
    {
    }

    QByteArray run()
    {
        const qsizetype n = m_in.size();
        m_out.reserve(n);
        qsizetype k = 0;
        while (k < n) {
            const qsizetype lt = m_in.indexOf('<', k);
            if (lt < 0 || lt + 1 >= n) {
                text(m_in.mid(k));
                break;
            }
            text(m_in.mid(k, lt - k));
            const char next = m_in[lt + 1];
            const bool tagStart = isAlpha(next) || (next == '/' && lt + 2 < n && isAlpha(m_in[lt + 2]));
            if (!tagStart) {
                if (next == '!' || next == '?' || next == '/') {
                    const qsizetype end = markupDeclarationEnd(m_in, lt);
                    m_out += m_in.mid(lt, end - lt);
                    k = end;
                } else {
                    text(QByteArray(1, '<'));
                    k = lt + 1;
                }
                continue;
            }
            const std::optional<Tag> tag = scanTag(m_in, lt);
            if (!tag) { // the input ends inside the tag
                m_out += m_in.mid(lt);
                break;
            }
            k = tag->end;
            const QByteArray text = m_in.mid(lt, tag->end - lt);
            if (tag->closing) {
                endTag(*tag, text);
                continue;
            }
            const bool kept = startTag(*tag, text);
            if (kept && !inForeignContent() && tag->name == "plaintext") {
                m_out += m_in.mid(k);
                break;
            }
            if (kept && !inForeignContent() && rawTextElements().contains(tag->name)) {
                // Text up to its end tag, which then closes it like any other.
                const qsizetype end = rawTextEnd(m_in, tag->name, k);
                m_out += m_in.mid(k, end - k);
                k = end;
            }
        }
        return m_out;
    }

private:
    struct Open
    {
        QByteArray name;
        QByteArray identity; // formatting elements only: name and attributes
    };

    qsizetype depth() const { return qsizetype(m_open.size() + m_reopened.size()); }
    bool inForeignContent() const
    {
        return std::any_of(
            m_open.begin(), m_open.end(), [](const Open &o) { return o.name == "svg" || o.name == "math"; });
    }

    // Index of the nearest open `name`, not looking past a boundary (a table only past another table).
    std::optional<size_t> findOpen(const QByteArray &name) const
    {
        for (size_t i = m_open.size(); i-- > 0;) {
            if (m_open[i].name == name)
                return i;
            if (name == "table" ? m_open[i].name == "template" || m_open[i].name == "html"
                                : scopeBoundaries().contains(m_open[i].name))
                return std::nullopt;
        }
        return std::nullopt;
    }

    // Pops from `index` on; formatting elements closed on the way stay to be reopened by the parser
    // (at most three alike, as the parser keeps). Each reopening costs the parser a new element, so
    // past a budget they are ended for good by end tags written before the tag that closes them.
    void closeFrom(size_t index)
    {
        for (size_t i = index + 1; i < m_open.size(); ++i) {
            if (m_open[i].identity.isEmpty())
                continue;
            if (m_reopenBudget == 0) {
                m_endTags += "</" + m_open[i].name + '>';
                continue;
            }
            m_reopenBudget -= 1;
            const QByteArray &identity = m_open[i].identity;
            const auto alike = [&](const Open &r) { return r.identity == identity; };
            if (std::count_if(m_reopened.begin(), m_reopened.end(), alike) >= 3)
                m_reopened.erase(std::find_if(m_reopened.begin(), m_reopened.end(), alike));
            m_reopened.push_back(m_open[i]);
        }
        m_open.resize(index);
    }

    // Text and inline start tags make the parser reopen them where they are.
    void reopen()
    {
        m_open.insert(m_open.end(), m_reopened.begin(), m_reopened.end());
        m_reopened.clear();
    }

    void text(const QByteArray &chunk)
    {
        if (!m_reopened.empty()
            && std::any_of(chunk.begin(), chunk.end(), [](char c) { return !isSpace(c); }))
            reopen();
        m_out += chunk;
    }

    bool forgetReopened(const QByteArray &name)
    {
        for (size_t i = m_reopened.size(); i-- > 0;) {
            if (m_reopened[i].name == name) {
                m_reopened.erase(m_reopened.begin() + qsizetype(i));
                return true;
            }
        }
        return false;
    }

    // Where the open elements end once `name` starts: the ones it closes implicitly.
    size_t keptBefore(const QByteArray &name) const
    {
        size_t keep = m_open.size();
        if (closesParagraph().contains(name))
            if (const auto p = findOpen("p"))
                keep = std::min(keep, *p);
        if (isHeading(name) && keep > 0 && isHeading(m_open[keep - 1].name))
            keep -= 1;
        const bool listItem = name == "li";
        const bool definition = name == "dd" || name == "dt";
        if (listItem || definition) {
            for (size_t i = m_open.size(); i-- > 0;) {
                const QByteArray &open = m_open[i].name;
                if ((listItem && open == "li") || (definition && (open == "dd" || open == "dt"))) {
                    keep = std::min(keep, i);
                    break;
                }
                if (listItemStops().contains(open) || open == "li" || open == "dd" || open == "dt")
                    break;
            }
        }
        if (name == "td" || name == "th" || name == "tr" || name == "tbody" || name == "thead"
            || name == "tfoot") {
            for (size_t i = m_open.size(); i-- > 0;) {
                const QByteArray &open = m_open[i].name;
                if (open == "table" || open == "template" || open == "html") {
                    if (open == "table" && name != "td" && name != "th" && name != "tr")
                        keep = std::min(keep, i + 1); // a new section ends what the table holds
                    break;
                }
                const bool cell = open == "td" || open == "th";
                if ((name == "td" || name == "th") ? cell : (name == "tr" ? cell || open == "tr" : false))
                    keep = std::min(keep, i);
            }
        }
        if ((name == "option" || name == "optgroup") && keep > 0 && m_open[keep - 1].name == "option")
            keep -= 1;
        if (name == "a" || name == "nobr")
            if (const auto open = findOpen(name))
                keep = std::min(keep, *open);
        return keep;
    }

    bool startTag(const Tag &tag, const QByteArray &text)
    {
        const size_t keep = keptBefore(tag.name);
        const bool foreign = inForeignContent();
        // Raw-text elements close at their own end tag, read right after them: they never stay open.
        const bool opens = !voidElements().contains(tag.name)
            && !(!foreign && rawTextElements().contains(tag.name))
            && !(tag.selfClosing && (foreign || tag.name == "svg" || tag.name == "math"));
        const bool reopenedLink = (tag.name == "a" || tag.name == "nobr") && keep == m_open.size()
            && std::any_of(
                m_reopened.begin(), m_reopened.end(), [&](const Open &r) { return r.name == tag.name; });
        if (opens
            && qsizetype(keep) + qsizetype(m_reopened.size()) - (reopenedLink ? 1 : 0) + 1 > m_maxDepth) {
            m_dropped[tag.name] += 1;
            return false;
        }
        if (keep < m_open.size())
            closeFrom(keep);
        if (reopenedLink)
            forgetReopened(tag.name);
        if (opens && !closesParagraph().contains(tag.name) && !isTablePart(tag.name))
            reopen();
        if (opens) {
            const bool formatting = formattingElements().contains(tag.name);
            m_open.push_back(
                {tag.name, formatting ? tag.name + ' ' + tag.attributes.trimmed() : QByteArray()});
        }
        m_out += m_endTags; // closing them before the tag ends them as that tag would, never reopened
        m_endTags.clear();
        m_out += text;
        return true;
    }

    void endTag(const Tag &tag, const QByteArray &text)
    {
        if (int &dropped = m_dropped[tag.name]; dropped > 0) {
            dropped -= 1;
            return;
        }
        if (const auto open = findOpen(tag.name))
            closeFrom(*open);
        else if (formattingElements().contains(tag.name))
            forgetReopened(tag.name);
        m_out += m_endTags; // closing them before the tag ends them as that tag would, never reopened
        m_endTags.clear();
        m_out += text;
    }

    const QByteArray &m_in;
    const int m_maxDepth;
    QByteArray m_out;
    std::vector<Open> m_open;
    std::vector<Open> m_reopened; // closed formatting elements the parser reopens at the next content
    QHash<QByteArray, int> m_dropped;
    int m_reopenBudget = kMaxTags;
    QByteArray m_endTags; // ends of formatting elements past the budget, written before the current tag
};

} // namespace

QByteArray boundMarkup(const QByteArray &html, int maxDepth, int maxTags)
{
    return DepthLimiter(capTags(html, maxTags), maxDepth).run();
}

} // namespace marevo::richtext
