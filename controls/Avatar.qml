import QtQuick
import Marevo.Controls

// A round badge: the image when it loads, else (for good, once it failed) the initials.
Rectangle {
    id: avatar
    enum Size { Small, Medium, Large }
    property string firstName
    property string lastName
    property string imageUrl
    property string alternativeText: firstName + " " + lastName
    property int size: Avatar.Medium
    property bool imageFailed: false
    readonly property string initials: Formats.initials(firstName, lastName)
    readonly property int diameter: size === Avatar.Small ? 32 : (size === Avatar.Large ? 56 : 40)
    width: diameter
    height: diameter
    radius: diameter / 2
    color: Style.stone800
    Accessible.role: Accessible.Graphic
    Accessible.name: alternativeText

    Text {
        objectName: "avatarInitials"
        anchors.centerIn: parent
        visible: !picture.visible
        text: avatar.initials
        color: Style.white
        font.weight: Font.Bold
        font.pixelSize: avatar.diameter * 0.38
    }
    // A radius does not clip what is inside, so the picture is painted into the circle: a disc
    // first, then the middle square of the image drawn only where the disc is.
    Canvas {
        id: picture
        anchors.fill: parent
        readonly property url source: image.status === Image.Ready ? image.source : ""
        visible: source != "" && isImageLoaded(source)
        onSourceChanged: if (source != "") loadImage(source)
        onImageLoaded: requestPaint()
        onWidthChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            if (source == "" || !isImageLoaded(source))
                return
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, width / 2, 0, 2 * Math.PI)
            ctx.fill()
            ctx.globalCompositeOperation = "source-in"
            const side = Math.min(image.implicitWidth, image.implicitHeight)
            ctx.drawImage(source, (image.implicitWidth - side) / 2, (image.implicitHeight - side) / 2, side, side,
                          0, 0, width, height)
        }
    }
    Image {
        id: image
        anchors.fill: parent
        visible: false
        source: avatar.imageUrl !== "" && !avatar.imageFailed ? avatar.imageUrl : ""
        asynchronous: true
        onStatusChanged: if (status === Image.Error) avatar.imageFailed = true
    }
}
