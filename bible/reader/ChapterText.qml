import QtQuick
import Marevo.Controls
import Marevo.Bible

// A chapter as running text. With `interactive`, every verse can be chosen with the mouse or,
// once it has the keyboard focus, with Enter or Space; the active verse is ringed.
Item {
    id: root
    property var verses: []
    property var highlights: ({})
    property var annotations: []
    property bool interactive: true
    property int activeVerse: 0
    property real fontSize: Style.textLg
    readonly property alias document: chapter
    signal activated(int verse)
    // A press on the text that hits no verse (between verses, past the last line).
    signal missed()

    implicitHeight: text.implicitHeight

    // The box of a verse in this item's coordinates.
    function verseBox(verse) {
        chapter.revision // re-read after every layout
        return chapter.verseRect(verse)
    }
    function verseLines(verse) {
        chapter.revision
        return chapter.verseLines(verse)
    }
    function focusVerse(verse) {
        for (let i = 0; i < proxies.count; ++i) {
            const proxy = proxies.itemAt(i)
            if (proxy && proxy.verse === verse) {
                proxy.forceActiveFocus()
                return
            }
        }
    }

    ChapterDocument {
        id: chapter
        target: text.textDocument
        verses: root.verses
        highlights: root.highlights
        annotations: root.annotations
        tints: BibleStyle.highlightTint
        textColor: Style.text
        highlightedTextColor: BibleStyle.highlightText
        numberColor: Style.accent
        markColor: Style.dark ? Style.amber300 : Style.amber700
        lineHeightPercent: 165
    }

    TextEdit {
        id: text
        objectName: "chapterText"
        width: parent.width
        readOnly: true
        selectByMouse: false
        activeFocusOnPress: false
        textFormat: TextEdit.RichText
        wrapMode: TextEdit.Wrap
        font.pixelSize: root.fontSize
        color: Style.text
        Accessible.ignored: true
    }

    // The active verse is ringed line by line, so the ring follows the running text.
    Repeater {
        objectName: "activeVerseRing"
        model: root.activeVerse > 0 ? root.verseLines(root.activeVerse) : []
        delegate: Rectangle {
            required property rect modelData
            x: modelData.x - 4
            y: modelData.y - 1
            width: modelData.width + 8
            height: modelData.height + 2
            radius: 6
            color: Style.transparent
            border.width: 2
            border.color: Style.focusRing
        }
    }

    MouseArea {
        anchors.fill: text
        enabled: root.interactive
        cursorShape: Qt.PointingHandCursor
        onPressed: (mouse) => {
            if (chapter.verseAt(text.positionAt(mouse.x, mouse.y)) < 1)
                root.missed()
        }
        onClicked: (mouse) => {
            const verse = chapter.verseAt(text.positionAt(mouse.x, mouse.y))
            if (verse > 0)
                root.activated(verse)
        }
    }

    // One focus stop per verse, for the keyboard and for assistive technology.
    Repeater {
        id: proxies
        model: root.interactive ? chapter.verseNumbers : []
        delegate: Item {
            id: proxy
            required property int modelData
            readonly property int verse: modelData
            readonly property rect box: root.verseBox(verse)
            x: box.x
            y: box.y
            width: box.width
            height: box.height
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: "Versículo " + verse
            // The verse's own words, so a screen reader reads the text and not only its number.
            Accessible.description: (root.verses[index] ? root.verses[index].text : "")
                                    + (root.annotations.some(a => a.verse === proxy.verse) ? " Tiene anotación." : "")
            Keys.onReturnPressed: root.activated(verse)
            Keys.onEnterPressed: root.activated(verse)
            Keys.onSpacePressed: root.activated(verse)
            Keys.onDownPressed: if (index + 1 < proxies.count) proxies.itemAt(index + 1).forceActiveFocus()
            Keys.onUpPressed: if (index > 0) proxies.itemAt(index - 1).forceActiveFocus()
            required property int index
            Rectangle {
                visible: proxy.activeFocus
                anchors.fill: parent
                anchors.margins: -3
                radius: 6
                color: Style.transparent
                border.width: 2
                border.color: Style.accent
                opacity: 0.7
            }
        }
    }
}
