import QtQuick
import QtQuick.Templates as T
import Marevo.Controls
import Marevo.Bible

// The Bible workspace: the book, chapter and verse grids beside the reading column on wide
// windows, one of them at a time (two tabs) on narrow ones.
BibleLayout {
    id: page
    objectName: "biblePage"
    readonly property bool wide: width >= 960
    // The quick search overlay is not part of this screen yet: the shortcut and the button wait for it.
    property Component searchOverlay: null
    readonly property bool quickSearch: searchOverlay !== null

    BibleWorkspace {
        id: ws
        objectName: "bibleWorkspace"
        router: page.router
    }
    function follow() {
        if (page.router)
            ws.openRoute(page.router.path, page.router.params, page.router.search)
    }
    Component.onCompleted: follow()
    Connections {
        target: page.router
        function onLocationChanged() { page.follow() }
    }

    Item {
        id: workspaceArea
        anchors.fill: parent
        focus: true
        // Space anywhere outside a text field opens the quick search.
        Keys.onSpacePressed: (event) => {
            if (page.quickSearch) {
                ws.openSearch()
                event.accepted = true
            }
        }

        // Narrow windows: tabs choose the column.
        Row {
            id: tabs
            visible: !page.wide
            x: 16
            y: 12
            height: visible ? 36 : 0
            spacing: 6
            SectionTab {
                objectName: "booksTab"
                text: "Libros"
                current: ws.viewMode === "navigation"
                onClicked: ws.viewMode = "navigation"
            }
            SectionTab {
                objectName: "readingTab"
                visible: ws.hasPassage
                text: "Lectura"
                current: ws.viewMode === "reading"
                onClicked: ws.viewMode = "reading"
            }
        }
        SearchButton {
            visible: !page.wide && page.quickSearch
            anchors.right: parent.right
            anchors.rightMargin: 16
            y: 12
            onClicked: ws.openSearch()
        }

        Item {
            id: columns
            anchors.top: tabs.bottom
            anchors.topMargin: page.wide ? 0 : 8
            anchors.bottom: parent.bottom
            width: parent.width

            // Reading column: two fifths on wide windows.
            Item {
                id: readingColumn
                visible: page.wide || ws.viewMode === "reading"
                x: page.wide ? 24 : 16
                y: 16
                width: page.wide ? (columns.width - 48 - 32) * 2 / 5 : columns.width - 32
                height: columns.height - 16

                Column {
                    objectName: "emptyReading"
                    visible: !ws.hasPassage
                    anchors.centerIn: parent
                    spacing: 12
                    Icon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: "auto_stories"
                        size: 48
                        color: Style.textSubtle
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "Selecciona un libro y capítulo"
                        font.pixelSize: Style.textLg
                        color: Style.textMuted
                    }
                    Row {
                        visible: page.quickSearch
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 6
                        Text { text: "Presiona"; font.pixelSize: Style.textSm; color: Style.textSubtle }
                        KeyHint { key: "Espacio" }
                        Text { text: "para búsqueda rápida"; font.pixelSize: Style.textSm; color: Style.textSubtle }
                    }
                }

                // A fresh pane for each passage opened from a route; the same pane while the
                // reader moves between chapters of a book.
                Repeater {
                    model: ws.hasPassage ? [ws.generation] : []
                    delegate: ReadingPaneView {
                        width: readingColumn.width
                        height: readingColumn.height
                        workspace: ws
                        router: page.router
                        wide: page.wide
                    }
                }
            }

            Rectangle {
                visible: page.wide
                x: readingColumn.x + readingColumn.width + 16
                width: 1
                height: parent.height
                color: Style.border
            }

            // Navigation column: three fifths on wide windows.
            Flickable {
                id: navigation
                objectName: "navigationColumn"
                visible: page.wide || ws.viewMode === "navigation"
                x: page.wide ? readingColumn.x + readingColumn.width + 32 : 16
                width: page.wide ? columns.width - x - 24 : columns.width - 32
                height: columns.height
                contentHeight: navColumn.implicitHeight + 40
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                Column {
                    id: navColumn
                    y: 16
                    width: navigation.width
                    spacing: 20

                    Item {
                        visible: page.wide
                        width: parent.width
                        height: 40
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Navegación"
                            font.pixelSize: Style.textXl
                            font.weight: Font.Bold
                            color: Style.headline
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                        SearchButton {
                            visible: page.quickSearch
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            onClicked: ws.openSearch()
                        }
                    }

                    PeriodicTableGrid {
                        width: parent.width
                        selectedBookId: ws.bookId
                        onPicked: (bookId) => ws.pickBook(bookId)
                    }

                    Row {
                        visible: ws.book.id !== undefined
                        width: parent.width
                        spacing: 24
                        ChapterGrid {
                            width: ws.showVerseGrid ? (parent.width - parent.spacing) * 0.55 : parent.width
                            book: ws.book
                            selected: ws.chapter
                            onPicked: (number) => ws.pickChapter(number)
                        }
                        VerseGrid {
                            visible: ws.showVerseGrid
                            width: (parent.width - parent.spacing) * 0.45
                            count: ws.verseCount
                            selected: ws.verse
                            onPicked: (number) => ws.pickVerse(number)
                        }
                    }
                }
            }
        }

        Loader {
            anchors.fill: parent
            active: ws.searchOpen && page.searchOverlay !== null
            sourceComponent: page.searchOverlay
        }
    }

    component SectionTab: T.AbstractButton {
        id: tab
        property bool current: false
        implicitHeight: 36
        implicitWidth: tabText.implicitWidth + 28
        focusPolicy: Qt.StrongFocus
        hoverEnabled: true
        Accessible.role: Accessible.PageTab
        Accessible.name: text
        Accessible.selected: current
        Keys.onReturnPressed: clicked()
        contentItem: Text {
            id: tabText
            text: tab.text
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: Style.textSm
            font.weight: tab.current ? Font.DemiBold : Font.Normal
            color: tab.current ? Style.primaryText : Style.text
        }
        background: Rectangle {
            radius: Style.radiusPill
            color: tab.current ? Style.primaryFill : (tab.hovered ? Style.ghostFillHover : Style.surfaceMuted)
            border.width: tab.visualFocus ? 2 : 0
            border.color: Style.focusRing
        }
    }

    component SearchButton: T.AbstractButton {
        id: search
        implicitHeight: 36
        implicitWidth: searchRow.implicitWidth + 24
        focusPolicy: Qt.StrongFocus
        hoverEnabled: true
        text: "Buscar"
        Accessible.role: Accessible.Button
        Accessible.name: text
        Keys.onReturnPressed: clicked()
        contentItem: Item {
            Row {
                id: searchRow
                anchors.centerIn: parent
                spacing: 8
                Icon { name: "search"; size: 18; color: Style.textMuted; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    text: search.text
                    font.pixelSize: Style.textSm
                    color: Style.text
                    anchors.verticalCenter: parent.verticalCenter
                }
                KeyHint { key: "Espacio"; anchors.verticalCenter: parent.verticalCenter }
            }
        }
        background: Rectangle {
            radius: Style.radiusPill
            color: search.hovered ? Style.ghostFillHover : Style.surfaceMuted
            border.width: search.visualFocus ? 2 : 1
            border.color: search.visualFocus ? Style.focusRing : Style.border
        }
    }
}
