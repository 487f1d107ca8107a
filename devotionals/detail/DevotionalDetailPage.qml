import QtQuick
import Marevo.Controls
import Marevo.Shell
import Marevo.Devotionals

// One devotional: breadcrumb, cover, category, title, author, date and reading time, the Bible
// reference, the body with its references linked, and the marks to save it and to read it.
Page {
    id: page
    objectName: "devotionalDetailPage"
    implicitHeight: content.implicitHeight

    DevotionalController {
        id: devotional
        objectName: "devotionalController"
        slug: page.router.params.slug || ""
    }

    Column {
        id: content
        // A readable measure on wide windows.
        width: Math.min(parent.width, 48 * Style.rem)
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 24

        Column {
            objectName: "devotionalError"
            visible: devotional.failed
            width: parent.width
            topPadding: 56
            bottomPadding: 56
            spacing: 14
            Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "error_outline"
                size: 44
                color: Style.textSubtle
            }
            Text {
                objectName: "errorText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "No se pudo cargar el devocional"
                color: Style.text
                font.pixelSize: Style.textBase
                font.weight: Font.DemiBold
            }
            LinkButton {
                objectName: "backToDevotionals"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Volver a devocionales"
                onClicked: page.router.navigate("/devotionals")
            }
        }

        Row {
            objectName: "breadcrumb"
            visible: !devotional.failed
            width: parent.width
            spacing: 6
            Accessible.role: Accessible.List
            LinkButton {
                id: crumbHome
                objectName: "crumbDevotionals"
                anchors.verticalCenter: parent.verticalCenter
                text: "Devocionales"
                onClicked: page.router.navigate("/devotionals")
            }
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron_right"
                size: 18
                color: Style.textSubtle
            }
            Text {
                objectName: "crumbTitle"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width - crumbHome.width - 30)
                text: devotional.crumbTitle
                color: Style.textMuted
                font.pixelSize: Style.textSm
                elide: Text.ElideRight
            }
        }

        Item {
            objectName: "devotionalLoading"
            visible: devotional.loading
            width: parent.width
            height: 160
            Spinner {
                anchors.centerIn: parent
                size: 36
                thickness: 4
                color: Style.accent
            }
        }

        Column {
            id: article
            objectName: "article"
            visible: devotional.hasDevotional
            width: parent.width
            spacing: 18

            DevotionalCover {
                objectName: "articleCover"
                // Only a cover that loads takes room; the article has no symbol in its place.
                visible: devotional.imageUrl !== "" && loaded
                width: parent.width
                height: Math.round(width * 0.45)
                radius: Style.radiusLg
                behind: Style.background
                source: devotional.imageUrl
            }

            Badge {
                objectName: "articleCategory"
                visible: devotional.category !== ""
                text: devotional.category
                tone: "amber"
            }

            Heading {
                objectName: "articleTitle"
                width: parent.width
                text: devotional.title
                font.pixelSize: Style.text3xl
            }

            Flow {
                objectName: "articleMeta"
                width: parent.width
                spacing: 18
                MetaItem { objectName: "articleAuthor"; icon: "person"; text: devotional.author; visible: devotional.author !== "" }
                MetaItem { objectName: "articleDate"; icon: "event"; text: devotional.publishedLine; visible: devotional.publishedLine !== "" }
                MetaItem { objectName: "articleReadingTime"; icon: "schedule"; text: devotional.readingTimeLabel }
            }

            Rectangle {
                objectName: "bibleReferenceBox"
                visible: devotional.bibleReference !== ""
                width: parent.width
                height: referenceRow.implicitHeight + 24
                radius: Style.radius
                color: Style.amberFill
                border.width: 1
                border.color: Style.dark ? Style.amber800 : Style.amber200
                Row {
                    id: referenceRow
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    Icon { name: "menu_book"; size: 20; color: Style.accent; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Referencia bíblica:"
                        color: Style.warningText
                        font.pixelSize: Style.textSm
                        font.weight: Font.DemiBold
                    }
                    LinkButton {
                        objectName: "bibleReferenceLink"
                        anchors.verticalCenter: parent.verticalCenter
                        text: devotional.bibleReference
                        onClicked: page.router.navigate(devotional.bibleLink)
                    }
                }
            }

            Text {
                objectName: "articleBody"
                visible: devotional.bodyHtml !== ""
                width: parent.width
                topPadding: 6
                textFormat: Text.RichText
                wrapMode: Text.Wrap
                // Rich text takes its link colour from a style sheet, not from linkColor.
                text: "<html><head><style>a { color: " + Style.link + "; text-decoration: underline; }</style></head><body>"
                      + devotional.bodyHtml + "</body></html>"
                color: Style.text
                font.pixelSize: Style.textLg
                lineHeight: 1.35
                Accessible.role: Accessible.Document
                Accessible.name: "Texto del devocional"
                onLinkActivated: link => page.router.openLink(link)
                HoverHandler { cursorShape: parent.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor }
            }

            Rectangle {
                width: parent.width
                height: 1
                color: Style.border
            }

            Flow {
                objectName: "articleFooter"
                width: parent.width
                spacing: 12
                bottomPadding: 8
                Button {
                    objectName: "bookmarkButton"
                    variant: devotional.bookmarked ? Button.Accent : Button.Secondary
                    iconName: devotional.bookmarked ? "bookmark" : "bookmark_border"
                    text: devotional.bookmarked ? "Guardado" : "Guardar"
                    loading: devotional.bookmarkBusy
                    Accessible.name: devotional.bookmarked ? "Quitar de guardados" : "Guardar devocional"
                    onClicked: devotional.toggleBookmark()
                }
                Button {
                    objectName: "readButton"
                    variant: devotional.read ? Button.Secondary : Button.Primary
                    iconName: devotional.read ? "check_circle" : "done"
                    text: devotional.read ? "Leído" : "Marcar como leído"
                    loading: devotional.markingRead
                    disabled: devotional.read
                    onClicked: devotional.markRead()
                }
            }
        }
    }
}
