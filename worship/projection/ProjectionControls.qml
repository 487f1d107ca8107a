import QtQuick
import QtQuick.Controls.Basic as C
import Marevo.Controls
import Marevo.Worship

// Previous, where the projection stands, the black screen, next.
Row {
    id: root
    required property ProjectionContext context
    spacing: 12

    IconButton {
        objectName: "previousSlide"
        anchors.verticalCenter: parent.verticalCenter
        iconName: "chevron_left"
        iconSize: 28
        width: 44
        height: 44
        text: "Anterior (flecha izquierda)"
        enabled: root.context.totalSlides > 0 && root.context.currentSlideIndex > 0
        onClicked: root.context.prevSlide()
    }
    Text {
        objectName: "slideCounter"
        anchors.verticalCenter: parent.verticalCenter
        width: 72
        horizontalAlignment: Text.AlignHCenter
        text: (root.context.totalSlides > 0 ? root.context.currentSlideIndex + 1 : 0) + " / " + root.context.totalSlides
        color: Style.text
        font.pixelSize: Style.textBase
        font.weight: Font.Medium
    }
    Button {
        objectName: "blackScreen"
        anchors.verticalCenter: parent.verticalCenter
        variant: root.context.isBlackScreen ? Button.Danger : Button.Secondary
        iconName: root.context.isBlackScreen ? "visibility" : "visibility_off"
        text: root.context.isBlackScreen ? "Mostrar" : "Negro"
        onClicked: root.context.toggleBlackScreen()
        C.ToolTip.visible: hovered
        C.ToolTip.text: "Pantalla en negro (Escape)"
        C.ToolTip.delay: 300
    }
    IconButton {
        objectName: "nextSlide"
        anchors.verticalCenter: parent.verticalCenter
        iconName: "chevron_right"
        iconSize: 28
        width: 44
        height: 44
        text: "Siguiente (flecha derecha)"
        enabled: root.context.totalSlides > 0 && root.context.currentSlideIndex < root.context.totalSlides - 1
        onClicked: root.context.nextSlide()
    }
}
