import QtQuick
import QtQuick.Templates as T
import Marevo.Controls

// The messages of a conversation in a scrolled area, "Pensando..." while an answer is awaited.
// With `followEnd` it scrolls smoothly to the end whenever the number of messages changes.
Rectangle {
    id: area
    property var model
    property bool awaiting: false
    property bool loading: false
    property bool followEnd: true
    // Three moving dots instead of a spinner (the lesson panel).
    property bool dots: false
    property string emptyText: "Escribe un mensaje para comenzar"
    radius: Style.radiusLg
    color: Style.background
    border.width: 1
    border.color: Style.border
    clip: true

    Spinner {
        anchors.centerIn: parent
        visible: area.loading
        size: 24
        color: Style.accent
    }
    Text {
        objectName: "aiEmpty"
        anchors.centerIn: parent
        visible: !area.loading && list.count === 0 && !area.awaiting
        text: area.emptyText
        color: Style.textMuted
        font.pixelSize: Style.textSm
    }

    ListView {
        id: list
        objectName: "aiMessages"
        anchors.fill: parent
        anchors.margins: 16
        visible: !area.loading
        spacing: 14
        model: area.model
        boundsBehavior: Flickable.StopAtBounds
        Accessible.role: Accessible.List
        Accessible.name: "Mensajes"
        T.ScrollBar.vertical: T.ScrollBar {
            id: bar
            width: 6
            policy: T.ScrollBar.AsNeeded
            contentItem: Rectangle { radius: 3; color: Style.borderStrong; opacity: bar.active ? 1 : 0.4 }
        }
        delegate: ChatMessage {
            required fromUser
            required html
            required plain
            required time
            width: ListView.view.width
        }
        footer: Item {
            width: list.width
            height: area.awaiting ? thinking.implicitHeight + 14 : 0
            Row {
                id: thinking
                objectName: "aiThinking"
                visible: area.awaiting
                y: 14
                spacing: 8
                Spinner { visible: !area.dots; size: 14; color: Style.accent; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    text: "Pensando..."
                    color: Style.textMuted
                    font.pixelSize: Style.textSm
                    anchors.verticalCenter: parent.verticalCenter
                }
                TypingDots { visible: area.dots; running: area.awaiting; anchors.verticalCenter: parent.verticalCenter }
            }
        }
        NumberAnimation { id: toEnd; target: list; property: "contentY"; duration: 250; easing.type: Easing.OutCubic }
        function scrollToEnd() {
            const end = Math.max(list.originY, list.originY + list.contentHeight - list.height)
            toEnd.stop()
            toEnd.to = end
            toEnd.start()
        }
        onCountChanged: if (area.followEnd && count > 0) Qt.callLater(scrollToEnd)
    }
    Connections {
        target: area
        function onAwaitingChanged() { if (area.followEnd && area.awaiting) Qt.callLater(list.scrollToEnd) }
    }
}
