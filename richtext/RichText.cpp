#include "RichText.h"

#include "MarkupBounds.h"
#include "bible/BibleReferences.h"

#include <gumbo.h>
#include <memory>
#include <vector>

namespace marevo::richtext {

namespace {

constexpr int kMaxDepth = 200;
// Elements written at most, so the result stays within the parser's tag limit when read again (a
// table once started keeps its rows and cells).
constexpr int kMaxElements = 10000;

// Where an element is written decides what it may hold: the parser moves a block out of a paragraph,
// a row out of anything but a table, a list item out of another list item, so none is written there.
enum class Mode {
    Flow, // blocks and inline content
    List, // directly in ul/ol: as Flow, and list items
    Phrasing, // inline content only (p, headings, pre and whatever they hold)
    Table, // rows only
    Row, // cells only
};

struct Context
{
    Mode mode = Mode::Flow;
    bool inLink = false;
    int depth = 0; // elements written around this point
};

struct Parsed
{
    GumboOutput *output = nullptr;
    ~Parsed()
    {
        if (output)
            gumbo_destroy_output(&options(), output);
    }
    static const GumboOptions &options()
    {
        static const GumboOptions opts = [] {
            GumboOptions o = kGumboDefaultOptions;
            o.max_errors = 0; // errors are of no use here and cost memory
            o.fragment_context = GUMBO_TAG_BODY; // parsed as a body's content: leading blanks stay
            return o;
        }();
        return opts;
    }
};

bool isDropped(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_OBJECT:
    case GUMBO_TAG_EMBED:
    case GUMBO_TAG_APPLET:
    case GUMBO_TAG_PARAM:
    case GUMBO_TAG_NOSCRIPT:
    case GUMBO_TAG_NOEMBED:
    case GUMBO_TAG_NOFRAMES:
    case GUMBO_TAG_FRAME:
    case GUMBO_TAG_FRAMESET:
    case GUMBO_TAG_TEMPLATE:
    case GUMBO_TAG_SVG:
    case GUMBO_TAG_MATH:
    case GUMBO_TAG_TITLE:
    case GUMBO_TAG_HEAD:
    case GUMBO_TAG_META:
    case GUMBO_TAG_LINK:
    case GUMBO_TAG_BASE:
    case GUMBO_TAG_INPUT:
    case GUMBO_TAG_BUTTON:
    case GUMBO_TAG_SELECT:
    case GUMBO_TAG_OPTION:
    case GUMBO_TAG_OPTGROUP:
    case GUMBO_TAG_DATALIST:
    case GUMBO_TAG_TEXTAREA:
    case GUMBO_TAG_KEYGEN:
    case GUMBO_TAG_AUDIO:
    case GUMBO_TAG_VIDEO:
    case GUMBO_TAG_SOURCE:
    case GUMBO_TAG_TRACK:
    case GUMBO_TAG_CANVAS:
        return true;
    default:
        return false;
    }
}

bool isInline(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_A:
    case GUMBO_TAG_STRONG:
    case GUMBO_TAG_B:
    case GUMBO_TAG_EM:
    case GUMBO_TAG_I:
    case GUMBO_TAG_U:
    case GUMBO_TAG_S:
    case GUMBO_TAG_DEL:
    case GUMBO_TAG_CODE:
        return true;
    default:
        return false;
    }
}

bool isBlock(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_P:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
    case GUMBO_TAG_UL:
    case GUMBO_TAG_OL:
    case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_PRE:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_TABLE:
        return true;
    default:
        return false;
    }
}

// Tab and line breaks removed anywhere, controls and blanks at both ends, as a browser reads a URL;
// empty when a control character is left.
QString cleanUrl(const char *raw)
{
    QString url = QString::fromUtf8(raw);
    url.remove(QLatin1Char('\t')).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    qsizetype from = 0;
    qsizetype to = url.size();
    while (from < to && url[from].unicode() <= 0x20)
        ++from;
    while (to > from && url[to - 1].unicode() <= 0x20)
        --to;
    url = url.mid(from, to - from);
    for (const QChar c : url)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return {};
    return url;
}

bool isWebUrl(const QString &url)
{
    return url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

bool isAllowedLink(const QString &url)
{
    if (isWebUrl(url) || url.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)
        || url.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        return true;
    // An in-app path; "//host" and "/\host" name another host.
    return url.startsWith(QLatin1Char('/'))
        && (url.size() == 1 || (url[1] != QLatin1Char('/') && url[1] != QLatin1Char('\\')));
}

// Characters the parser does not read back as themselves when written out: controls and
// noncharacters become U+FFFD and a carriage return a line feed, as the parser makes of them in markup.
QChar readableBack(QChar c)
{
    const char16_t u = c.unicode();
    if (u == '\r')
        return QLatin1Char('\n');
    if ((u < 0x20 && u != '\t' && u != '\n' && u != '\f') || (u >= 0x7f && u <= 0x9f)
        || (u >= 0xfdd0 && u <= 0xfdef) || u >= 0xfffe)
        return QChar(QChar::ReplacementCharacter);
    return c;
}

void appendEscaped(QString &out, QStringView text, bool attribute)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = readableBack(text[i]);
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const char32_t point = QChar::surrogateToUcs4(c, text[i + 1]);
            if ((point & 0xfffe) == 0xfffe) {
                out += QChar(QChar::ReplacementCharacter);
            } else {
                out += c;
                out += text[i + 1];
            }
            ++i;
            continue;
        }
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += attribute ? QLatin1String("&quot;") : QLatin1String("\"");
            break;
        default:
            out += c;
        }
    }
}

QString attributeValue(const GumboElement &element, const char *name)
{
    const GumboAttribute *attribute = gumbo_get_attribute(&element.attributes, name);
    return attribute ? cleanUrl(attribute->value) : QString();
}

class Writer
{
public:
    explicit Writer(bool linkReferences)
        : m_link(linkReferences)
    {
    }

    QString write(const GumboNode *root)
    {
        const GumboVector &children = root->v.element.children;
        if (isPlainText(children))
            return plainText(children);
        std::vector<Frame> frames;
        frames.push_back({root, 0, Context {}, nullptr});
        while (!frames.empty()) {
            Frame &frame = frames.back();
            const GumboVector &nodes = frame.node->v.element.children;
            if (frame.next >= nodes.length) {
                if (frame.closeTag) {
                    flush(frame.inner);
                    m_out += QLatin1String("</") + QLatin1String(frame.closeTag) + QLatin1Char('>');
                    m_afterPreOpen = false;
                }
                frames.pop_back();
                continue;
            }
            const GumboNode *node = static_cast<const GumboNode *>(nodes.data[frame.next++]);
            const Context context = frame.inner;
            switch (node->type) {
            case GUMBO_NODE_TEXT:
            case GUMBO_NODE_WHITESPACE:
            case GUMBO_NODE_CDATA:
                if (context.mode != Mode::Table && context.mode != Mode::Row)
                    m_pending += QString::fromUtf8(node->v.text.text);
                break;
            case GUMBO_NODE_ELEMENT:
                element(node, context, frames); // may grow `frames`: `frame` is not used after it
                break;
            default: // comments, templates
                break;
            }
        }
        flush(Context {});
        if (m_keptElements > 0)
            return m_out;
        // Only text was left: one paragraph, as plain text gets.
        const QString text = m_out.trimmed();
        return text.isEmpty() ? QString() : QLatin1String("<p>") + text + QLatin1String("</p>");
    }

private:
    struct Frame
    {
        const GumboNode *node;
        unsigned next;
        Context inner; // the context of its children
        const char *closeTag; // null when the element is unwrapped
    };

    static bool isPlainText(const GumboVector &children)
    {
        for (unsigned i = 0; i < children.length; ++i) {
            const auto type = static_cast<const GumboNode *>(children.data[i])->type;
            if (type != GUMBO_NODE_TEXT && type != GUMBO_NODE_WHITESPACE)
                return false;
        }
        return true;
    }

    QString plainText(const GumboVector &children)
    {
        QString text;
        for (unsigned i = 0; i < children.length; ++i)
            text += QString::fromUtf8(static_cast<const GumboNode *>(children.data[i])->v.text.text);
        text = text.trimmed();
        if (text.isEmpty())
            return {};
        m_out += QLatin1String("<p>");
        const Context paragraph {Mode::Phrasing, false, 1};
        bool first = true;
        for (const QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
            if (!first)
                m_out += m_keptElements++ < kMaxElements ? QLatin1String("<br>") : QLatin1String(" ");
            first = false;
            m_pending = line.toString();
            flush(paragraph);
        }
        m_out += QLatin1String("</p>");
        return m_out;
    }

    void element(const GumboNode *node, const Context &context, std::vector<Frame> &frames)
    {
        const GumboElement &el = node->v.element;
        const GumboTag tag = el.tag;
        if (el.tag_namespace != GUMBO_NAMESPACE_HTML || isDropped(tag))
            return;
        const auto unwrap = [&] { frames.push_back({node, 0, context, nullptr}); };
        const bool flow = context.mode == Mode::Flow || context.mode == Mode::List;
        const bool room = m_keptElements < kMaxElements;

        if (context.mode == Mode::Table) {
            if (tag == GUMBO_TAG_TR)
                open(node, GUMBO_TAG_TR, {}, {Mode::Row, context.inLink, context.depth + 1}, frames);
            else if (tag == GUMBO_TAG_TBODY || tag == GUMBO_TAG_THEAD || tag == GUMBO_TAG_TFOOT)
                unwrap(); // the parser adds tbody itself; rows are written straight into the table
            return; // anything else in a table (caption, columns) is left out
        }
        if (context.mode == Mode::Row) {
            if (tag == GUMBO_TAG_TD || tag == GUMBO_TAG_TH)
                open(node, tag, {}, {Mode::Flow, context.inLink, context.depth + 1}, frames);
            return;
        }

        if (!room && tag != GUMBO_TAG_BR && tag != GUMBO_TAG_HR && tag != GUMBO_TAG_IMG)
            return unwrap();
        switch (tag) {
        case GUMBO_TAG_BR:
            if (room)
                writeVoid(QStringLiteral("<br>"), context);
            return;
        case GUMBO_TAG_HR:
            if (flow && room)
                writeVoid(QStringLiteral("<hr>"), context);
            return;
        case GUMBO_TAG_IMG: {
            const QString src = attributeValue(el, "src");
            if (!isWebUrl(src) || !room)
                return;
            QString html = QLatin1String("<img src=\"");
            appendEscaped(html, src, true);
            html += QLatin1Char('"');
            if (const GumboAttribute *alt = gumbo_get_attribute(&el.attributes, "alt")) {
                html += QLatin1String(" alt=\"");
                appendEscaped(html, QString::fromUtf8(alt->value), true);
                html += QLatin1Char('"');
            }
            writeVoid(html + QLatin1Char('>'), context);
            return;
        }
        default:
            break;
        }

        if (isInline(tag)) {
            QString href;
            if (tag == GUMBO_TAG_A) {
                href = attributeValue(el, "href");
                if (context.inLink || !isAllowedLink(href) || context.depth + 1 > kMaxDepth)
                    return unwrap();
            } else if (context.depth + 1 > kMaxDepth) {
                return unwrap();
            }
            const Mode inner = context.mode == Mode::Phrasing ? Mode::Phrasing : Mode::Flow;
            open(node, tag, href, {inner, context.inLink || tag == GUMBO_TAG_A, context.depth + 1}, frames);
            return;
        }
        if (tag == GUMBO_TAG_LI && context.mode == Mode::List && context.depth + 1 <= kMaxDepth) {
            open(node, tag, {}, {Mode::Flow, context.inLink, context.depth + 1}, frames);
            return;
        }
        if (isBlock(tag) && flow) {
            // A list needs room for its items, a table for its rows and cells.
            const int room
                = tag == GUMBO_TAG_TABLE ? 3 : (tag == GUMBO_TAG_UL || tag == GUMBO_TAG_OL ? 2 : 1);
            if (context.depth + room <= kMaxDepth) {
                Mode inner = Mode::Flow;
                if (tag == GUMBO_TAG_UL || tag == GUMBO_TAG_OL)
                    inner = Mode::List;
                else if (tag == GUMBO_TAG_TABLE)
                    inner = Mode::Table;
                else if (tag != GUMBO_TAG_DIV && tag != GUMBO_TAG_BLOCKQUOTE)
                    inner = Mode::Phrasing; // p, headings, pre
                open(node, tag, {}, {inner, context.inLink, context.depth + 1}, frames);
                return;
            }
        }
        unwrap();
    }

    void open(const GumboNode *node, GumboTag tag, const QString &href, const Context &inner,
        std::vector<Frame> &frames)
    {
        flush(frames.back().inner);
        const char *name = gumbo_normalized_tagname(tag);
        m_out += QLatin1Char('<') + QLatin1String(name);
        if (tag == GUMBO_TAG_A) {
            m_out += QLatin1String(" href=\"");
            appendEscaped(m_out, href, true);
            m_out += QLatin1Char('"');
        }
        m_out += QLatin1Char('>');
        m_afterPreOpen = tag == GUMBO_TAG_PRE;
        ++m_keptElements;
        frames.push_back({node, 0, inner, name});
    }

    void writeVoid(const QString &html, const Context &context)
    {
        flush(context);
        m_out += html;
        m_afterPreOpen = false;
        ++m_keptElements;
    }

    // Text is written when the element holding it ends or another starts, so text split by unwrapped
    // elements is scanned as the one text node it becomes.
    void flush(const Context &context)
    {
        if (m_pending.isEmpty())
            return;
        // The parser drops a line break right after <pre>: one more keeps the text's own.
        if (m_afterPreOpen && readableBack(m_pending[0]) == QLatin1Char('\n'))
            m_out += QLatin1Char('\n');
        m_afterPreOpen = false;
        if (m_link && !context.inLink && context.depth < kMaxDepth)
            writeLinked(m_pending);
        else
            appendEscaped(m_out, m_pending, false);
        m_pending.clear();
    }

    void writeLinked(const QString &text)
    {
        qsizetype done = 0;
        for (const bible::ReferenceMatch &m : bible::scanReferences(text)) {
            appendEscaped(m_out, QStringView(text).mid(done, m.start - done), false);
            m_out += QStringLiteral("<a href=\"/bible/%1/%2?verse=%3\">")
                         .arg(m.parsed.bookId)
                         .arg(m.parsed.chapter)
                         .arg(m.parsed.verseStart);
            appendEscaped(m_out, m.match, false);
            m_out += QLatin1String("</a>");
            done = m.end;
        }
        appendEscaped(m_out, QStringView(text).mid(done), false);
    }

    const bool m_link;
    QString m_out;
    QString m_pending;
    bool m_afterPreOpen = false;
    int m_keptElements = 0;
};

QString render(QStringView html, bool linkReferences)
{
    const QByteArray bounded = boundMarkup(html.toUtf8());
    Parsed parsed;
    parsed.output = gumbo_parse_with_options(&Parsed::options(), bounded.constData(), size_t(bounded.size()));
    return Writer(linkReferences).write(parsed.output->root);
}

} // namespace

QString sanitizeHtml(QStringView html)
{
    return render(html, false);
}

QString linkBibleReferences(QStringView html)
{
    return render(html, true);
}

} // namespace marevo::richtext
