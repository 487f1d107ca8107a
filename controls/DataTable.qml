import QtQuick
import QtQuick.Templates as T
import Marevo.Controls

// A table over a paged list model (PagedListModel or any model with page/totalPages): a header
// row from `columns` ([{ title, role, width }], width as a share of the row), one row a record, and
// a pager. Rows are reached with the keyboard; Enter or a click on a row emits activated(row).
Column {
    id: table
    property var model
    property var columns: []
    property string emptyText: "No hay registros."
    signal activated(int row)
    spacing: 0

    function columnWidth(column) { return Math.floor((table.width - 24) * (column.width || 1 / Math.max(1, table.columns.length))) }

    Rectangle {
        width: parent.width
        height: 40
        color: Style.surfaceMuted
        radius: Style.radiusSm
        Row {
            x: 12
            height: parent.height
            Repeater {
                model: table.columns
                delegate: Text {
                    required property var modelData
                    width: table.columnWidth(modelData)
                    height: parent.height
                    text: modelData.title
                    font.pixelSize: Style.textXs
                    font.weight: Font.DemiBold
                    color: Style.textMuted
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    Accessible.role: Accessible.ColumnHeader
                    Accessible.name: text
                }
            }
        }
    }

    ListView {
        id: rows
        objectName: "dataTableRows"
        width: parent.width
        height: contentHeight
        interactive: false
        model: table.model
        keyNavigationEnabled: true
        activeFocusOnTab: true
        Accessible.role: Accessible.Table
        delegate: Rectangle {
            id: row
            required property int index
            required property var model
            width: rows.width
            height: 44
            color: rowMouse.containsMouse || (rows.activeFocus && rows.currentIndex === index)
                   ? Style.surfaceMuted : Style.transparent
            Accessible.role: Accessible.Row
            Keys.onReturnPressed: table.activated(index)
            Keys.onEnterPressed: table.activated(index)
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Style.border }
            Row {
                x: 12
                height: parent.height
                Repeater {
                    model: table.columns
                    delegate: Text {
                        required property var modelData
                        width: table.columnWidth(modelData)
                        height: parent.height
                        text: row.model[modelData.role] !== undefined && row.model[modelData.role] !== null
                              ? String(row.model[modelData.role]) : ""
                        font.pixelSize: Style.textSm
                        color: Style.text
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                        Accessible.role: Accessible.Cell
                        Accessible.name: text
                    }
                }
            }
            MouseArea {
                id: rowMouse
                anchors.fill: parent
                hoverEnabled: true
                onClicked: { rows.currentIndex = row.index; table.activated(row.index) }
            }
        }
        Keys.onReturnPressed: if (currentIndex >= 0) table.activated(currentIndex)
        Keys.onEnterPressed: if (currentIndex >= 0) table.activated(currentIndex)
    }

    Text {
        visible: rows.count === 0 && !(table.model && table.model.loading)
        width: parent.width
        topPadding: 16
        bottomPadding: 16
        horizontalAlignment: Text.AlignHCenter
        text: table.emptyText
        font.pixelSize: Style.textSm
        color: Style.textMuted
    }

    Row {
        visible: table.model && table.model.totalPages > 1
        anchors.right: parent.right
        topPadding: 12
        spacing: 12
        Button {
            objectName: "dataTablePrevious"
            text: "Anterior"
            variant: Button.Secondary
            size: Button.Small
            disabled: !table.model || table.model.page <= 1
            onClicked: table.model.previousPage()
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: table.model ? "Página " + table.model.page + " de " + table.model.totalPages : ""
            font.pixelSize: Style.textSm
            color: Style.textMuted
        }
        Button {
            objectName: "dataTableNext"
            text: "Siguiente"
            variant: Button.Secondary
            size: Button.Small
            disabled: !table.model || table.model.page >= table.model.totalPages
            onClicked: table.model.nextPage()
        }
    }
}
