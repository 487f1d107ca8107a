import QtQuick
import Marevo.Controls
import Marevo.Bible

// The 66 books in canonical order, 11 to a row, under the legend of the ten categories.
Column {
    id: grid
    property string selectedBookId
    signal picked(string bookId)
    spacing: 14

    Flow {
        width: parent.width
        spacing: 12
        Repeater {
            model: BibleCatalogue.categories
            delegate: Row {
                required property var modelData
                spacing: 6
                Rectangle {
                    width: 10
                    height: 10
                    radius: 5
                    color: BibleStyle.bookCategoryColors[modelData.key].fill
                    border.width: Style.dark ? 1 : 0
                    border.color: Style.stone600
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    text: modelData.label
                    font.pixelSize: Style.textXs
                    color: Style.textMuted
                }
            }
        }
    }

    Grid {
        id: cells
        objectName: "bookGrid"
        columns: 11
        spacing: 4
        readonly property real cellWidth: Math.floor((grid.width - spacing * (columns - 1)) / columns)
        Repeater {
            model: BibleCatalogue.books
            delegate: BookCell {
                required property var modelData
                objectName: "book-" + modelData.id
                book: modelData
                width: cells.cellWidth
                height: Math.round(cells.cellWidth * 0.9)
                selected: grid.selectedBookId === modelData.id
                onClicked: grid.picked(modelData.id)
            }
        }
    }
}
