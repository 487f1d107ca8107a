/*
 * Registers the Bible module's addresses under the /bible prefix and its one entry in the
 * navigation menu. The reader page serves both the query form (/bible with book, ch and v) and the
 * path form (/bible/$bookId/$chapter with verse). Search is added with an empty page URL and a
 * text parameter q that defaults to an empty string. Concordance and the collections routes are
 * added by path only, and the collections ones are marked signedIn.
 */
#include "BibleRoutes.h"

#include "Navigation.h"
#include "RouteGroup.h"

namespace marevo::bible {

using namespace marevo::shell;

void registerRoutes(RouteTable &table)
{
    // Both reader addresses load the same page, so rewriting the address keeps it.
    const QUrl reader = modulePage(QStringLiteral("Bible/reader/BiblePage.qml"));
    RouteGroup(table, QStringLiteral("bible"), QStringLiteral("/bible"))
        .add(QString(), reader,
            {{QStringLiteral("book"), SearchParam::Text, {}}, {QStringLiteral("ch"), SearchParam::Number, {}},
                {QStringLiteral("v"), SearchParam::Number, {}}})
        .add(QStringLiteral("/search"), QUrl(), {{QStringLiteral("q"), SearchParam::Text, QString()}})
        .add(QStringLiteral("/concordance"))
        .add(QStringLiteral("/collections"), {.signedIn = true})
        .add(QStringLiteral("/collections/$collectionId"), {.signedIn = true})
        .add(QStringLiteral("/$bookId/$chapter"), reader,
            {{QStringLiteral("verse"), SearchParam::Number, {}}});
}

void registerNavigation(NavigationRegistry &navigation)
{
    // The closure gets the current navigation input and yields one link, labelled Biblia, to
    // /bible with the menu_book icon; the final false is passed to navLink as it stands.
    navigation.add(NavOrder::Bible, [](const NavigationInput &in) -> QList<NavEntry> {
        return {navLink(
            in, QStringLiteral("Biblia"), QStringLiteral("/bible"), QStringLiteral("menu_book"), false)};
    });
}

} // namespace marevo::bible
