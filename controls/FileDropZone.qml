import QtQuick
import QtQuick.Dialogs
import QtQuick.Templates as T
import Marevo.Controls

// An area that takes dropped files and offers the system's file chooser; the owner draws what is
// inside (`contentItem`) and decides what a drop (`dropped`, every dropped address) or a choice
// (`chosen`) does. Dragging files over it highlights its border until they leave or land. With
// `clickable` the whole area opens the chooser, by mouse, Space or Enter; otherwise the owner
// offers its own button and calls `openChooser()`.
T.AbstractButton {
    id: zone
    property string chooserTitle
    property var nameFilters: []
    property bool clickable: true
    readonly property bool dragging: dropArea.containsDrag
    signal dropped(var urls)
    signal chosen(url file)

    function openChooser() { chooser.open() }

    implicitHeight: 160
    focusPolicy: clickable ? Qt.StrongFocus : Qt.NoFocus
    hoverEnabled: false
    Accessible.role: clickable ? Accessible.Button : Accessible.Grouping
    onClicked: if (clickable) openChooser()
    Keys.onSpacePressed: if (clickable) clicked()
    Keys.onReturnPressed: if (clickable) clicked()

    FileDialog {
        id: chooser
        title: zone.chooserTitle
        nameFilters: zone.nameFilters
        onAccepted: zone.chosen(selectedFile)
    }
    DropArea {
        id: dropArea
        anchors.fill: parent
        onDropped: drop => { if (drop.hasUrls) zone.dropped(drop.urls) }
    }
    background: Rectangle {
        radius: Style.radiusLg
        color: zone.dragging ? Style.amberFill : Style.surface
        border.width: 2
        border.color: zone.dragging || zone.activeFocus ? Style.accent : Style.borderStrong
    }
}
