/*
 * Checks sanitizeHtml and linkBibleReferences against tables of input markup and expected output.
 * One shared table feeds both an exact-output test and a test that each function gives the same
 * result when run on its own output. Reference linking has its own table, and its results must
 * pass through sanitizeHtml unchanged. A last test builds about 1 MB of nested markup, then checks
 * that the first and last words survive, that nesting stays at most 200 deep and that the result
 * is stable.
 */
#include "RichText.h"

#include <QTest>

using namespace marevo::richtext;

class TestRichText : public QObject
{
    Q_OBJECT

private:
    // Static so that both _data slots can fill their tables from the same rows. The helper reads
    // literals as UTF-8 for the accented words and the escaped bytes below.
    static void sanitizeCases()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char *name, const char *html, const char *expected) {
            QTest::newRow(name) << QString::fromUtf8(html) << QString::fromUtf8(expected);
        };
        // Active content goes with what it holds.
        row("script", "<p>a<script>alert(1)</script>b</p>", "<p>ab</p>");
        row("style element", "<style>p{color:red}</style><p>x</p>", "<p>x</p>");
        // Embedding elements are dropped together with their inner text.
        row("iframe and object", "<p>a</p><iframe src=\"https://e.com\">f</iframe><object>o</object>",
            "<p>a</p>");
        row("svg and math", "<p>a<svg><script>x</script><text>t</text></svg><math><mi>m</mi></math></p>",
            "<p>a</p>");
        row("form controls",
            "<p>a<input value=x><button>b</button><select><option>o</select>"
            "<textarea>t</textarea></p>",
            "<p>a</p>");
        row("noscript and template", "<noscript>n</noscript><template><p>t</p></template><p>x</p>",
            "<p>x</p>");
        // Attributes: only href, src and alt survive.
        row("event handler", "<p onclick=\"alert(1)\">x<img src=https://e.com/a.png onerror=alert(1)></p>",
            "<p>x<img src=\"https://e.com/a.png\"></p>");
        // The style, class and id attributes all go, and the unsafe value goes with its attribute.
        row("style attribute", "<p style=\"background:url(javascript:x)\" class=c id=i>x</p>", "<p>x</p>");
        // Attributes come out double-quoted with quotes escaped, src before alt whatever the input
        // order. The uppercase scheme is accepted, and title is dropped.
        row("image alt", "<img alt='A \"b\" &amp; c' src='HTTPS://e.com/a.png' title=t>",
            "<img src=\"HTTPS://e.com/a.png\" alt=\"A &quot;b&quot; &amp; c\">");
        // Links keep web, mail, phone and in-app addresses; others lose the link, not the text.
        row("javascript href", "<a href=\"javascript:alert(1)\">x</a>", "<p>x</p>");
        // A leading space and a tab entity inside the scheme do not hide it.
        row("javascript href hidden by blanks", "<p><a href=\" java&#9;script:alert(1)\">x</a></p>",
            "<p>x</p>");
        row("data href", "<p><a href=\"data:text/html,<script>alert(1)</script>\">x</a></p>", "<p>x</p>");
        // Both addresses start with a slash yet are refused, while "/bible/juan/3" below is kept.
        row("protocol-relative", "<p><a href=\"//evil.com/x\">a</a><a href=\"/\\evil.com\">b</a></p>",
            "<p>ab</p>");
        // target is dropped, and the escaped ampersand stays escaped in the kept href.
        row("allowed links",
            "<p><a href=\"https://e.com/?a=1&amp;b=2\" target=_blank>w</a><a href=\"mailto:a@e.com\">m</a>"
            "<a href=\"tel:+5215555\">t</a><a href=\"/bible/juan/3\">i</a></p>",
            "<p><a href=\"https://e.com/?a=1&amp;b=2\">w</a><a href=\"mailto:a@e.com\">m</a>"
            "<a href=\"tel:+5215555\">t</a><a href=\"/bible/juan/3\">i</a></p>");
        row("link without href", "<p><a name=x>a</a></p>", "<p>a</p>");
        // Links cannot nest, so the inner one comes out as a sibling after the outer one closes.
        row("link inside link", "<p><a href=\"/a\">x<span><a href=\"/b\">y</a></span></a></p>",
            "<p><a href=\"/a\">x</a><a href=\"/b\">y</a></p>");
        // An image whose source is refused vanishes entirely, while the text around it stays.
        row("data image", "<p>a<img src=\"data:image/png;base64,AAAA\" alt=x>b</p>", "<p>ab</p>");
        row("relative image", "<p>a<img src=\"/media/x.png\">b</p>", "<p>ab</p>");
        // Unknown elements are unwrapped, known ones kept, blocks only where the parser keeps them.
        row("nested unknown tags", "<p><span><font color=red><x-y>a</x-y></font></span> <b>b</b></p>",
            "<p>a <b>b</b></p>");
        row("every kept element",
            "<h1>h</h1><h6>s</h6><blockquote><p><strong>a</strong><em>b</em><i>c</i><u>d</u><s>e</s>"
            "<del>f</del><code>g</code><br></p></blockquote><hr><ol><li>1</li></ol><pre><b>p</b></pre>"
            "<div>d</div>",
            "<h1>h</h1><h6>s</h6><blockquote><p><strong>a</strong><em>b</em><i>c</i><u>d</u><s>e</s>"
            "<del>f</del><code>g</code><br></p></blockquote><hr><ol><li>1</li></ol><pre><b>p</b></pre>"
            "<div>d</div>");
        // The border attribute goes, the caption goes with its text, and no tbody appears in the
        // output.
        row("table",
            "<table border=1><caption>c</caption><tr><th>h</th></tr><tr><td><p>d</p></td></tr></table>",
            "<table><tr><th>h</th></tr><tr><td><p>d</p></td></tr></table>");
        // The unknown marquee is unwrapped, and the blocks it held are unwrapped too because they
        // sit inside a paragraph.
        row("block in paragraph unwrapped", "<p><marquee><p>a</p><ul><li>b</li></ul><hr></marquee></p>",
            "<p>ab</p>");
        row("list item outside a list", "<div><li>a</li></div>", "<div>a</div>");
        row("heading in heading", "<h1><span><h2>a</h2></span></h1>", "<h1>a</h1>");
        // The parser drops one newline right after <pre>, so the output writes an extra one to
        // keep the content "\nx" on a reparse.
        row("line break after pre kept", "<pre>\n\nx</pre>", "<pre>\n\nx</pre>");
        // Here the newline sits inside the unwrapped span, so it was not dropped, and the output
        // adds the same extra newline.
        row("line break in unwrapped pre content", "<pre><span>\nx</span></pre>", "<pre>\n\nx</pre>");
        // Text is text.
        row("escaping", "<p>a &lt; b &amp;&amp; c &gt; d &quot;e&quot; &lt;script&gt;</p>",
            "<p>a &lt; b &amp;&amp; c &gt; d \"e\" &lt;script&gt;</p>");
        // The carriage return comes out as a newline, and in pre it gets the doubled newline shown
        // above.
        row("characters the parser replaces", "<p>a&#8;b&#13;c&#xFDD0;d&#x1FFFF;</p><pre>&#13;x</pre>",
            "<p>a\xEF\xBF\xBD"
            "b\nc\xEF\xBF\xBD"
            "d\xEF\xBF\xBD</p><pre>\n\nx</pre>");
        row("bare less-than", "<p>1 < 2</p>", "<p>1 &lt; 2</p>");
        // Comments go with everything inside them.
        row("comments", "<p>a<!-- <script>x</script> -->b</p>", "<p>ab</p>");
        // Text without markup is a paragraph with its line breaks.
        row("plain text", "  Primera línea\nsegunda & tercera\n\nfin \n",
            "<p>Primera línea<br>segunda &amp; tercera<br><br>fin</p>");
        // A bare less-than does not make the input count as markup.
        row("plain text with a bare less-than", "a < b", "<p>a &lt; b</p>");
        row("only text left", "<span> hola </span>", "<p>hola</p>");
        row("empty", "", "");
        row("blank", " \n\t", "");
        row("nothing left", "<script>x</script>", "");
    }

private slots:
    // Same rows as sanitizes_data, so every sanitize case is also checked for stability.
    void sanitizes_data() { sanitizeCases(); }
    void sanitizes()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        QCOMPARE(sanitizeHtml(html), expected);
    }

    void sanitizingIsStable_data() { sanitizeCases(); }
    void sanitizingIsStable()
    {
        QFETCH(QString, html);
        const QString once = sanitizeHtml(html);
        // Sanitizing its own output must change nothing.
        QCOMPARE(sanitizeHtml(once), once);
        // Linking twice must equal linking once, checked here on the raw sanitize inputs.
        QCOMPARE(linkBibleReferences(linkBibleReferences(html)), linkBibleReferences(html));
    }

    void linksReferences_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain text")
            << QStringLiteral("Lee: Juan 3:16 hoy")
            << QStringLiteral("<p>Lee: <a href=\"/bible/juan/3?verse=16\">Juan 3:16</a> hoy</p>");
        // A verse range links to its first verse only.
        QTest::newRow("inside emphasis")
            << QStringLiteral("<p>Ver <em>Romanos 8:28-30</em>.</p>")
            << QStringLiteral(
                   "<p>Ver <em><a href=\"/bible/romanos/8?verse=28\">Romanos 8:28-30</a></em>.</p>");
        // "1 Juan 4" gives the path "1-juan", chapter 4 and verse 1 since none is written, and
        // "Génesis" loses its accent in "genesis".
        QTest::newRow("two in one text node")
            << QStringLiteral("<p>Génesis 1:1; 1 Juan 4.</p>")
            << QStringLiteral("<p><a href=\"/bible/genesis/1?verse=1\">Génesis 1:1</a>; "
                              "<a href=\"/bible/1-juan/4?verse=1\">1 Juan 4</a>.</p>");
        // Text already inside a link is left alone, while later text in the same paragraph is
        // still linked.
        QTest::newRow("already in a link")
            << QStringLiteral("<p><a href=\"https://e.com\">Juan 3:16</a> Salmos 23</p>")
            << QStringLiteral("<p><a href=\"https://e.com\">Juan 3:16</a> "
                              "<a href=\"/bible/salmos/23?verse=1\">Salmos 23</a></p>");
        // The span is unwrapped first, so "Juan " and "3:16" join into one match.
        QTest::newRow("text split by an unwrapped element")
            << QStringLiteral("<p>Juan <span>3:16</span></p>")
            << QStringLiteral("<p><a href=\"/bible/juan/3?verse=16\">Juan 3:16</a></p>");
        QTest::newRow("each line of plain text")
            << QStringLiteral("Salmos 23\n1 Juan 1:9")
            << QStringLiteral("<p><a href=\"/bible/salmos/23?verse=1\">Salmos 23</a><br>"
                              "<a href=\"/bible/1-juan/1?verse=9\">1 Juan 1:9</a></p>");
        QTest::newRow("escaped around") << QStringLiteral("<p>a &lt; Juan 1:1 &amp;</p>")
                                        << QStringLiteral("<p>a &lt; <a href=\"/bible/juan/1?verse=1\">Juan "
                                                          "1:1</a> &amp;</p>");
        QTest::newRow("no reference") << QStringLiteral("<p>Hola</p>") << QStringLiteral("<p>Hola</p>");
        // Text inside the removed script is never linked, and the handler attribute is dropped.
        QTest::newRow("sanitised on the way")
            << QStringLiteral("<p onclick=x>Juan 3:16<script>Juan 1:1</script></p>")
            << QStringLiteral("<p><a href=\"/bible/juan/3?verse=16\">Juan 3:16</a></p>");
    }
    void linksReferences()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        const QString linked = linkBibleReferences(html);
        QCOMPARE(linked, expected);
        // The links survive sanitising: the result is already sanitised markup.
        QCOMPARE(sanitizeHtml(linked), linked);
    }

    void deepNestingIsFlattened_data()
    {
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("close");
        QTest::newRow("div") << QStringLiteral("<div>") << QStringLiteral("</div>");
        QTest::newRow("unclosed div") << QStringLiteral("<div>") << QString();
        QTest::newRow("emphasis") << QStringLiteral("<em>") << QStringLiteral("</em>");
        QTest::newRow("unknown") << QStringLiteral("<x-a>") << QString();
        // %1 is replaced by the level number, so each opening tag differs from the one before it.
        QTest::newRow("formatting with attributes")
            << QStringLiteral("<b class=%1>") << QStringLiteral("</p>");
        QTest::newRow("formatting reopened in every paragraph")
            << QStringLiteral("<p><font size=%1>") << QString();
        QTest::newRow("lists") << QStringLiteral("<ul><li>") << QString();
        QTest::newRow("tables") << QStringLiteral("<table><tr><td>") << QString();
        QTest::newRow("blockquote in paragraph") << QStringLiteral("<p><blockquote>") << QString();
    }
    void deepNestingIsFlattened()
    {
        QFETCH(QString, open);
        QFETCH(QString, close);
        // About 1 MB of nesting; the words are all kept and the result is shallow.
        QString html;
        // For "<div>" and "</div>" this is 1000000 / (5 + 6 + 8) = 52631 levels. The 8 allows
        // roughly for the "wN " text added at each level.
        const int levels = int(1000000 / (open.size() + close.size() + 8));
        for (int i = 0; i < levels; ++i)
            html += QString(open).replace(QStringLiteral("%1"), QString::number(i))
                + QStringLiteral("w%1 ").arg(i);
        for (int i = 0; i < levels; ++i)
            html += close;
        const QString once = sanitizeHtml(html);
        QVERIFY(once.contains(QStringLiteral("w0 ")));
        QVERIFY(once.contains(QStringLiteral("w%1").arg(levels - 1)));
        int depth = 0;
        int deepest = 0;
        // Counts open elements along the output, treating br, hr and img as void elements that add
        // no depth.
        for (qsizetype i = 0; i + 1 < once.size(); ++i) {
            if (once[i] != QLatin1Char('<'))
                continue;
            if (once[i + 1] == QLatin1Char('/'))
                --depth;
            else if (!once.mid(i, 4).startsWith(QLatin1String("<br"))
                && !once.mid(i, 4).startsWith(QLatin1String("<hr"))
                && !once.mid(i, 4).startsWith(QLatin1String("<img")))
                deepest = std::max(deepest, ++depth);
        }
        QVERIFY2(deepest <= 200, qPrintable(QString::number(deepest)));
        // Flattened output must also be stable under a second sanitize.
        QCOMPARE(sanitizeHtml(once), once);
    }
};

QTEST_GUILESS_MAIN(TestRichText)
#include "tst_richtext.moc"
