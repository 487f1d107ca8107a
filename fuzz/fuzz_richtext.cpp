// Rich text from outside: sanitised markup holds only the allow-list, reads back to itself, and
// linking Bible references never changes its text.
#include "FuzzCheck.h"
#include "RichText.h"

#include <QSet>
#include <QString>
#include <cstdint>
#include <gumbo.h>
#include <vector>

using namespace marevo::richtext;

namespace {

// Parses markup as a body fragment with gumbo and frees the output when it goes out of scope; the
// UTF-8 bytes are a member so the buffer lives as long as the tree.
struct Tree
{
    explicit Tree(const QString &html)
        : bytes(html.toUtf8())
    {
        // No parse errors are recorded; only the tree is read.
        options.max_errors = 0;
        options.fragment_context = GUMBO_TAG_BODY;
        output = gumbo_parse_with_options(&options, bytes.constData(), size_t(bytes.size()));
    }
    ~Tree() { gumbo_destroy_output(&options, output); }

    QByteArray bytes;
    GumboOptions options = kGumboDefaultOptions;
    GumboOutput *output;
};

// Tabs, newlines and carriage returns are removed and the ends trimmed before the case-insensitive
// comparison, so " Java\tScript:alert(1)" still counts as the "javascript:" scheme.
bool hasScheme(const QString &url, const char *scheme)
{
    return url.trimmed()
        .remove(QLatin1Char('\t'))
        .remove(QLatin1Char('\n'))
        .remove(QLatin1Char('\r'))
        .startsWith(QLatin1String(scheme), Qt::CaseInsensitive);
}

// Checks every element of the markup against the allow-list and returns its text.
QString checkedText(const QString &html)
{
    static const QSet<QString> allowed = {"p", "br", "h1", "h2", "h3", "h4", "h5", "h6", "ul", "ol", "li",
        "strong", "b", "em", "i", "u", "s", "del", "a", "blockquote", "code", "pre", "img", "hr", "div",
        "table", "tbody", "tr", "td", "th"};
    const Tree tree(html);
    QString text;
    // An explicit stack gives a depth-first walk without recursion, so deeply nested markup cannot
    // exhaust the call stack.
    std::vector<const GumboNode *> pending {tree.output->root};
    while (!pending.empty()) {
        const GumboNode *node = pending.back();
        pending.pop_back();
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE) {
            text += QString::fromUtf8(node->v.text.text);
            continue;
        }
        FUZZ_CHECK(node->type == GUMBO_NODE_ELEMENT);
        const GumboElement &el = node->v.element;
        FUZZ_CHECK(el.tag_namespace == GUMBO_NAMESPACE_HTML);
        const QString name = QString::fromUtf8(gumbo_normalized_tagname(el.tag));
        // The fragment's root node is exempt; every element below it must be on the allow-list.
        FUZZ_CHECK(node == tree.output->root || allowed.contains(name));
        for (unsigned i = 0; i < el.attributes.length; ++i) {
            const auto *attribute = static_cast<const GumboAttribute *>(el.attributes.data[i]);
            const QString attributeName = QString::fromUtf8(attribute->name);
            const QString value = QString::fromUtf8(attribute->value);
            // Any attribute but href on a, or src and alt on img, aborts the run.
            FUZZ_CHECK((name == "a" && attributeName == "href")
                || (name == "img" && (attributeName == "src" || attributeName == "alt")));
            // alt is plain text; only the URL attributes are held to the scheme rules and the ban
            // on protocol-relative "//" addresses.
            if (attributeName != "alt") {
                FUZZ_CHECK(!hasScheme(value, "javascript:") && !hasScheme(value, "data:")
                    && !hasScheme(value, "vbscript:") && !value.startsWith(QLatin1String("//")));
            }
        }
        for (unsigned i = el.children.length; i-- > 0;) // children in document order
            pending.push_back(static_cast<const GumboNode *>(el.children.data[i]));
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString html = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    const QString sanitized = sanitizeHtml(html);
    FUZZ_CHECK(!sanitized.contains(QLatin1String("<script"), Qt::CaseInsensitive));
    const QString text = checkedText(sanitized);
    // Sanitising must be idempotent: a second pass over its own output changes nothing.
    FUZZ_CHECK(sanitizeHtml(sanitized) == sanitized);

    // Linking runs on the raw input, yet its output must already be in sanitised form and carry
    // the same text as the sanitised input.
    const QString linked = linkBibleReferences(html);
    FUZZ_CHECK(checkedText(linked) == text);
    FUZZ_CHECK(sanitizeHtml(linked) == linked);
    return 0;
}
