import QtQuick
import QtQuick.Templates as T
import Marevo.Controls

// A dialog over a dimmed window. It never closes itself: Escape, a press on the backdrop and the
// "Cerrar" button ask its owner through `closeRequested`, the owner clears `open`. The keyboard
// focus moves into it when it opens: onto `defaultButton` when there is one, which Enter then
// presses from anywhere in the dialog (a focused button presses itself).
Item {
    id: modal
    enum Size { Small, Medium, Large }
    property bool open: false
    property string title
    property int size: Modal.Medium
    property Item defaultButton: null
    default property alias content: body.data
    property alias footer: footerRow.data
    signal closeRequested()

    function takeFocus() {
        if (defaultButton && defaultButton.visible && defaultButton.enabled)
            defaultButton.forceActiveFocus(Qt.PopupFocusReason)
        else
            popup.contentItem.forceActiveFocus(Qt.PopupFocusReason)
    }
    function pressDefault(event) {
        event.accepted = defaultButton !== null && defaultButton.visible && defaultButton.enabled
        if (event.accepted)
            defaultButton.clicked()
    }

    T.Popup {
        id: popup
        objectName: "modalPopup"
        parent: T.Overlay.overlay
        modal: true
        dim: true
        focus: true
        // The popup may hide itself on Escape or a press outside; the owner decides whether it
        // really closes, and if it keeps `open` the dialog comes back.
        closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
        onOpened: modal.takeFocus()
        onClosed: {
            if (!modal.open)
                return
            modal.closeRequested()
            if (modal.open)
                open()
        }
        anchors.centerIn: parent
        readonly property real maxWidth: (modal.size === Modal.Small ? 28 : (modal.size === Modal.Large ? 42 : 32)) * Style.rem
        width: Math.min(maxWidth, (parent ? parent.width : maxWidth) - 32)
        height: Math.min(60 + body.implicitHeight + 48 + footerBar.height, (parent ? parent.height : 600) * 0.9)
        padding: 0
        T.Overlay.modal: Rectangle { color: Style.backdrop }
        background: Rectangle {
            radius: Style.radiusLg
            color: Style.surface
            border.color: Style.border
        }
        contentItem: Item {
            Accessible.role: Accessible.Dialog
            Accessible.name: modal.title
            focus: true
            Keys.onReturnPressed: (event) => modal.pressDefault(event)
            Keys.onEnterPressed: (event) => modal.pressDefault(event)
            Column {
                id: frame
                width: parent.width
                Item {
                    id: header
                    width: parent.width
                    height: 60
                    Text {
                        anchors.left: parent.left
                        anchors.leftMargin: 24
                        anchors.right: closeButton.left
                        anchors.verticalCenter: parent.verticalCenter
                        text: modal.title
                        font.pixelSize: Style.textLg
                        font.weight: Font.DemiBold
                        color: Style.text
                        elide: Text.ElideRight
                        Accessible.role: Accessible.Heading
                    }
                    Button {
                        id: closeButton
                        objectName: "modalClose"
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        variant: Button.Ghost
                        size: Button.Small
                        text: ""
                        iconName: "close"
                        Accessible.name: "Cerrar"
                        onClicked: modal.closeRequested()
                    }
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Style.border }
                }
                Flickable {
                    id: scroller
                    width: parent.width
                    height: Math.min(body.implicitHeight + 48, popup.height - header.height - footerBar.height)
                    contentHeight: body.implicitHeight + 48
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    Column {
                        id: body
                        x: 24
                        y: 24
                        width: scroller.width - 48
                        spacing: 16
                    }
                }
                Rectangle {
                    id: footerBar
                    width: parent.width
                    height: footerRow.children.length > 0 ? 64 : 0
                    visible: height > 0
                    color: Style.surfaceMuted
                    radius: Style.radiusLg
                    Rectangle { width: parent.width; height: 1; color: Style.border }
                    Row {
                        id: footerRow
                        anchors.right: parent.right
                        anchors.rightMargin: 24
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 12
                    }
                }
            }
        }
    }
    readonly property alias popup: popup
    onOpenChanged: open ? popup.open() : popup.close()
    Component.onCompleted: if (open) popup.open()
}
