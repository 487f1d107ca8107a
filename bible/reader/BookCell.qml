import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls as C
import Marevo.Controls
import Marevo.Bible

// One book of the grid: abbreviation over name, in its category's colours; the chosen book is
// ringed and drawn a little larger.
T.AbstractButton {
    id: cell
    required property var book
    property bool selected: false
    readonly property var colors: BibleStyle.bookCategoryColors[book.category]
    // A dark ring would vanish on the dark page.
    readonly property color ringColor: Style.dark && Qt.colorEqual(colors.ring, Style.stone900) ? Style.stone100 : colors.ring

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    scale: selected ? 1.08 : (hovered ? 1.03 : 1)
    z: selected ? 2 : (hovered ? 1 : 0)
    Behavior on scale { NumberAnimation { duration: Style.animationFast } }
    Accessible.role: Accessible.Button
    Accessible.name: book.name
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    C.ToolTip.visible: hovered
    C.ToolTip.delay: 600
    C.ToolTip.text: book.name

    contentItem: Column {
        spacing: 0
        topPadding: (cell.height - abbreviation.implicitHeight - name.implicitHeight) / 2
        Text {
            id: abbreviation
            width: cell.width
            horizontalAlignment: Text.AlignHCenter
            text: cell.book.abbreviation
            font.pixelSize: Math.max(11, Math.min(17, cell.width * 0.3))
            font.weight: Font.Bold
            color: cell.colors.text
        }
        Text {
            id: name
            width: cell.width - 4
            x: 2
            horizontalAlignment: Text.AlignHCenter
            text: cell.book.name
            elide: Text.ElideRight
            font.pixelSize: Math.max(8, Math.min(10, cell.width * 0.16))
            color: cell.colors.text
            opacity: 0.85
        }
    }
    background: Rectangle {
        radius: 6
        color: cell.colors.fill
        // On the dark page the darkest cells need an edge.
        border.width: Style.dark ? 1 : 0
        border.color: Style.stone700
        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: 8
            color: Style.transparent
            border.width: cell.selected || cell.visualFocus ? 2 : 0
            border.color: cell.visualFocus && !cell.selected ? Style.focusRing : cell.ringColor
        }
    }
}
