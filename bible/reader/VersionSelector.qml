import QtQuick
import QtQuick.Templates as T
import Marevo.Controls
import Marevo.Client

// The version being read: a button naming it that opens the list of versions.
T.AbstractButton {
    id: selector
    // The versions to choose from (ReadingPane.versionModel).
    property RecordListModel versions: null
    property string current
    property string label
    signal chosen(string versionId)

    implicitHeight: 32
    implicitWidth: row.implicitWidth + 24
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.ComboBox
    Accessible.name: "Seleccionar versión de la Biblia"
    Accessible.description: label
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Keys.onSpacePressed: clicked()
    onClicked: list.opened ? list.close() : list.open()

    contentItem: Item {
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 4
            Text {
                text: selector.label
                font.pixelSize: Style.textSm
                font.weight: Font.DemiBold
                color: Style.text
                anchors.verticalCenter: parent.verticalCenter
            }
            Icon {
                name: "expand_more"
                size: 18
                color: Style.textMuted
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
    background: Rectangle {
        radius: Style.radiusPill
        color: selector.hovered ? Style.ghostFillHover : Style.surfaceMuted
        border.width: selector.visualFocus ? 2 : 1
        border.color: selector.visualFocus ? Style.focusRing : Style.border
    }

    T.Popup {
        id: list
        objectName: "versionList"
        y: selector.height + 4
        width: 260
        padding: 6
        focus: true
        closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
        onOpened: {
            let index = 0
            for (let i = 0; selector.versions && i < selector.versions.count; ++i)
                if (selector.versions.get(i).versionId === selector.current)
                    index = i
            options.currentIndex = index
            options.forceActiveFocus()
        }
        background: Rectangle {
            radius: Style.radius
            color: Style.surface
            border.width: 1
            border.color: Style.border
        }
        contentItem: ListView {
            id: options
            implicitHeight: Math.min(contentHeight, 320)
            clip: true
            model: selector.versions
            keyNavigationEnabled: true
            Accessible.role: Accessible.List
            Accessible.name: "Versiones de la Biblia"
            Keys.onReturnPressed: pick(currentIndex)
            Keys.onEnterPressed: pick(currentIndex)
            Keys.onSpacePressed: pick(currentIndex)
            function pick(index) {
                if (!selector.versions || index < 0 || index >= selector.versions.count)
                    return
                list.close()
                selector.chosen(selector.versions.get(index).versionId)
            }
            delegate: T.ItemDelegate {
                id: option
                required property string versionId
                required property string name
                required property string abbreviation
                required property int index
                readonly property bool isCurrent: versionId === selector.current
                width: ListView.view.width
                height: 44
                hoverEnabled: true
                Accessible.role: Accessible.ListItem
                Accessible.name: name + " (" + abbreviation + ")"
                Accessible.selected: isCurrent
                onClicked: options.pick(index)
                contentItem: Item {
                    Column {
                        anchors.left: parent.left
                        anchors.leftMargin: 10
                        anchors.right: check.left
                        anchors.verticalCenter: parent.verticalCenter
                        Text {
                            width: parent.width
                            elide: Text.ElideRight
                            text: option.name
                            font.pixelSize: Style.textSm
                            font.weight: option.isCurrent ? Font.DemiBold : Font.Normal
                            color: Style.text
                        }
                        Text {
                            text: option.abbreviation
                            font.pixelSize: Style.textXs
                            color: Style.textMuted
                        }
                    }
                    Icon {
                        id: check
                        visible: option.isCurrent
                        name: "check"
                        size: 18
                        color: Style.accent
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                background: Rectangle {
                    radius: Style.radiusSm
                    color: option.hovered || option.ListView.isCurrentItem ? Style.ghostFillHover : Style.transparent
                }
            }
        }
    }
}
