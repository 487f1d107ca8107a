#pragma once

// Keeps the HTML parser's work near-linear. Its scope checks walk the stack of open elements, so
// markup nested 100,000 deep costs minutes and its tree is freed recursively. Before parsing, the
// markup is walked once with the parser's main nesting rules (void elements, implied ends of p, li,
// dd/dt, table parts and headings, raw-text elements, formatting elements reopened by the parser);
// start tags beyond the depth limit are removed with their end tags, their text kept. As a backstop
// that no crafted nesting can get around, every "<" after the tag limit that could open a tag is
// written as "&lt;", so the rest of the input is text.

#include <QByteArray>

namespace marevo::richtext {

constexpr int kMaxParsedDepth = 256;
constexpr int kMaxTags = 20000;

// UTF-8 markup in, UTF-8 markup out; unchanged when it is within both limits.
QByteArray boundMarkup(const QByteArray &html, int maxDepth = kMaxParsedDepth, int maxTags = kMaxTags);

} // namespace marevo::richtext
