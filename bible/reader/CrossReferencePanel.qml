import QtQuick
import QtQuick.Templates as T
import Marevo.Controls
import Marevo.Client

// The cross-references of the chosen verse, each a link into the reader.
Rectangle {
    id: panel
    objectName: "crossReferencePanel"
    property int verse: 0
    // ReadingPane.crossReferenceModel
    property RecordListModel references: null
    signal linkActivated(string href)
    signal closeRequested()

    implicitHeight: Math.min(column.implicitHeight + 24, 260)
    radius: Style.radius
    color: Style.surface
    border.width: 1
    border.color: Style.border

    Item {
        id: header
        x: 16
        y: 12
        width: parent.width - 32
        height: 40
        Column {
            Text {
                text: "Referencias cruzadas"
                font.pixelSize: Style.textSm
                font.weight: Font.DemiBold
                color: Style.text
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                text: "v. " + panel.verse
                font.pixelSize: Style.textXs
                color: Style.textMuted
            }
        }
        T.AbstractButton {
            objectName: "closeCrossReferences"
            anchors.right: parent.right
            anchors.top: parent.top
            width: 28
            height: 28
            hoverEnabled: true
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: "Cerrar referencias"
            Keys.onReturnPressed: clicked()
            onClicked: panel.closeRequested()
            contentItem: Icon { name: "close"; size: 18; color: Style.textMuted }
            background: Rectangle {
                radius: 14
                color: parent.hovered ? Style.ghostFillHover : Style.transparent
                border.width: parent.visualFocus ? 2 : 0
                border.color: Style.focusRing
            }
        }
    }
    Flickable {
        id: column
        anchors.top: header.bottom
        anchors.topMargin: 6
        x: 16
        width: parent.width - 32
        height: parent.height - header.height - 30
        implicitHeight: links.implicitHeight + header.height + 6
        contentHeight: links.implicitHeight
        clip: true
        Flow {
            id: links
            width: parent.width
            spacing: 6
            Repeater {
                model: panel.references
                delegate: T.AbstractButton {
                    id: link
                    required property string label
                    required property string href
                    implicitWidth: linkText.implicitWidth + 20
                    implicitHeight: 28
                    hoverEnabled: true
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Link
                    Accessible.name: label
                    Keys.onReturnPressed: clicked()
                    onClicked: panel.linkActivated(href)
                    contentItem: Text {
                        id: linkText
                        text: link.label
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.pixelSize: Style.textXs
                        font.underline: link.hovered
                        color: Style.link
                    }
                    background: Rectangle {
                        radius: Style.radiusPill
                        color: Style.surfaceMuted
                        border.width: link.visualFocus ? 2 : 1
                        border.color: link.visualFocus ? Style.focusRing : Style.border
                    }
                }
            }
        }
    }
}
