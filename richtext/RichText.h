#pragma once

// Body text written by people outside this client (lessons, devotionals, articles) turned into markup
// that a QML Text/TextEdit shows with `textFormat: Text.RichText`. Plain C++ over Qt Core; every
// function is side-effect free and may be called from any thread.
//
// What survives, in a form that reads back the same way:
// - elements: p, br, h1-h6, ul, ol, li (only directly in a list), strong, b, em, i, u, s, del, code,
//   pre, blockquote, hr, div, a, img, table, tr, td, th (rows only in a table, cells only in a row);
// - attributes: href on a, src and alt on img, nothing else (no style, no event handlers);
// - a link keeps its href when it is http(s):, mailto:, tel: or an in-app path ("/x"; "//host" is not
//   one); any other link is unwrapped, its text kept. An image needs an http(s) src or is dropped;
// - script, style, iframe, object, embed, noscript, template, svg, math, title, form controls and
//   elements outside HTML are dropped with their content; every other element is unwrapped (its text
//   kept); comments are dropped;
// - text is escaped; text with no markup at all becomes one paragraph, each line break a <br>;
// - block elements are kept only where the HTML parser would not move them (no paragraph inside a
//   paragraph, no link inside a link), so the result parses back to itself;
// - characters the parser would not read back (controls, noncharacters) become U+FFFD, a carriage
//   return a line feed;
// - nesting is capped at 200 elements and the whole at 10,000 elements (a table once started keeps
//   its rows and cells); elements past either limit are unwrapped, their text kept. Work stays
//   near-linear in the input: nesting is flattened before parsing, and past 20,000 tags the rest of
//   the input is shown as text.
//
// sanitizeHtml(sanitizeHtml(x)) == sanitizeHtml(x) for every x.

#include <QString>
#include <QStringView>

namespace marevo::richtext {

// The markup above, without Bible reference links.
QString sanitizeHtml(QStringView html);

// sanitizeHtml's result with every Bible reference linked: each text node, in document order, is
// scanned with scanReferences and each match becomes <a href="/bible/{bookId}/{chapter}?verse=
// {verseStart}">match</a>, the text around it kept. Text already inside a link is left alone (a link
// cannot hold another). The input need not be sanitised first; the text content of the result is
// always that of sanitizeHtml(html).
QString linkBibleReferences(QStringView html);

} // namespace marevo::richtext
