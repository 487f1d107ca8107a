import QtQuick
import QtQuick.Controls.Basic as C
import Marevo.Controls
import Marevo.Worship

// A passage in three steps: a book from the whole catalogue, a chapter, then the first and last
// verse. The passage goes out as soon as the range is whole.
Flickable {
    id: root
    signal chosen(string bookId, int chapter, int firstVerse, int lastVerse)
    contentHeight: column.implicitHeight + 24
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    C.ScrollBar.vertical: C.ScrollBar { }

    BibleProjectionChoice {
        id: choice
        objectName: "bibleChoice"
        onChosen: (bookId, chapter, first, last) => root.chosen(bookId, chapter, first, last)
    }

    component Cell: Rectangle {
        id: cell
        property string label
        property string caption
        property string tip: label
        property bool selected: false
        property color fill: Style.surfaceMuted
        property color ink: Style.text
        property color ring: Style.accent
        signal activated()
        height: caption !== "" ? 44 : 34
        radius: Style.radiusSm
        color: cell.selected ? Style.accent : (area.containsMouse ? Qt.darker(cell.fill, 1.08) : cell.fill)
        border.width: cell.selected || cell.activeFocus ? 2 : 0
        border.color: cell.activeFocus ? Style.focusRing : cell.ring
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: cell.tip
        Accessible.selected: cell.selected
        Keys.onReturnPressed: cell.activated()
        Keys.onEnterPressed: cell.activated()
        Column {
            anchors.centerIn: parent
            width: parent.width - 4
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: cell.label
                color: cell.selected ? Style.primaryText : cell.ink
                font.pixelSize: cell.caption !== "" ? Style.textSm : Style.textXs
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            Text {
                visible: cell.caption !== ""
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: cell.caption
                color: cell.selected ? Style.primaryText : cell.ink
                opacity: 0.8
                font.pixelSize: 9
                elide: Text.ElideRight
            }
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: cell.activated()
        }
        C.ToolTip.visible: area.containsMouse && cell.tip !== cell.label
        C.ToolTip.text: cell.tip
        C.ToolTip.delay: 400
    }

    Column {
        id: column
        x: 12
        y: 12
        width: root.width - 24
        spacing: 14

        Grid {
            id: books
            objectName: "bookGrid"
            width: parent.width
            columns: 11
            spacing: 4
            readonly property real cellWidth: (width - spacing * (columns - 1)) / columns
            Repeater {
                model: choice.books
                Cell {
                    required property var modelData
                    readonly property var colors: Style.bookCategoryColors[modelData.category] || ({ fill: Style.surfaceMuted, text: Style.text, ring: Style.accent })
                    objectName: "book-" + modelData.id
                    width: books.cellWidth
                    label: modelData.abbreviation
                    caption: modelData.name
                    tip: modelData.name
                    fill: colors.fill
                    ink: colors.text
                    ring: colors.ring
                    selected: false
                    border.width: choice.bookId === modelData.id ? 3 : (activeFocus ? 2 : 0)
                    border.color: activeFocus ? Style.focusRing : colors.ring
                    scale: choice.bookId === modelData.id ? 1.06 : 1
                    z: choice.bookId === modelData.id ? 1 : 0
                    onActivated: choice.chooseBook(modelData.id)
                }
            }
        }

        Column {
            visible: choice.bookId !== ""
            width: parent.width
            spacing: 8
            Text {
                objectName: "chapterHeading"
                text: choice.bookName + " - Capitulos"
                color: Style.text
                font.pixelSize: Style.textSm
                font.weight: Font.DemiBold
            }
            Grid {
                id: chapters
                width: parent.width
                columns: 9
                spacing: 4
                readonly property real cellWidth: (width - spacing * (columns - 1)) / columns
                Repeater {
                    model: choice.chapterCount
                    Cell {
                        required property int index
                        objectName: "chapter-" + (index + 1)
                        width: chapters.cellWidth
                        label: index + 1
                        tip: choice.bookName + " " + (index + 1)
                        selected: choice.chapter === index + 1
                        onActivated: choice.chooseChapter(index + 1)
                    }
                }
            }
        }

        Column {
            visible: choice.verseCount > 0
            width: parent.width
            spacing: 8
            Row {
                spacing: 10
                Text {
                    text: "Versiculos"
                    color: Style.text
                    font.pixelSize: Style.textSm
                    font.weight: Font.DemiBold
                }
                Text {
                    objectName: "verseRange"
                    text: choice.rangeCaption
                    color: Style.accent
                    font.pixelSize: Style.textSm
                    font.weight: Font.Medium
                }
            }
            Grid {
                id: verses
                width: parent.width
                columns: 7
                spacing: 4
                readonly property real cellWidth: (width - spacing * (columns - 1)) / columns
                Repeater {
                    model: choice.verseCount
                    Cell {
                        required property int index
                        objectName: "verse-" + (index + 1)
                        width: verses.cellWidth
                        label: index + 1
                        tip: choice.bookName + " " + choice.chapter + ":" + (index + 1)
                        // Reads both ends, so the mark follows every click.
                        selected: choice.firstVerse > 0 && choice.lastVerse >= 0 && choice.marks(index + 1)
                        onActivated: choice.clickVerse(index + 1)
                    }
                }
            }
        }
    }
}
