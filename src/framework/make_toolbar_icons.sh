#!/bin/sh
# Draws the tool-bar pictures once (ImageMagick); the PNGs are committed and
# compiled into the library through toolbaricons.qrc. Run from this folder.
set -e
draw() { convert -size 32x32 xc:none "$@"; }

draw -fill '#2e7d32' -draw 'roundrectangle 3,3 28,28 6,6' \
     -fill white -draw 'rectangle 14,8 17,23' -draw 'rectangle 8,14 23,17' icon_novo.png
draw -fill '#1565c0' -draw 'polygon 6,22 20,8 24,12 10,26 5,27' \
     -fill '#90caf9' -draw 'polygon 21,7 23,5 27,9 25,11' icon_altera.png
draw -fill '#c62828' -draw 'roundrectangle 3,3 28,28 6,6' \
     -stroke white -strokewidth 4 -draw 'line 10,10 21,21' -draw 'line 21,10 10,21' icon_exclui.png
draw -fill none -stroke '#283593' -strokewidth 4 -draw 'circle 13,13 13,5' \
     -strokewidth 5 -draw 'line 19,19 27,27' icon_localiza.png
draw -fill none -stroke '#00838f' -strokewidth 4 -draw 'circle 13,13 13,5' \
     -strokewidth 5 -draw 'line 19,19 27,27' icon_pesquisa.png
draw -fill '#ef6c00' -draw 'polygon 3,5 29,5 19,16 19,27 13,23 13,16' icon_filtro.png
draw -fill '#546e7a' -draw 'roundrectangle 3,11 28,23 3,3' \
     -fill white -stroke '#546e7a' -strokewidth 2 -draw 'rectangle 9,3 22,11' -draw 'rectangle 9,19 22,28' \
     icon_imprime.png
draw -fill none -stroke '#6d4c41' -strokewidth 3 -draw 'polyline 17,6 5,6 5,26 17,26' \
     -stroke none -fill '#c62828' -draw 'polygon 12,13 21,13 21,8 29,16 21,24 21,19 12,19' icon_sair.png
draw -fill '#1565c0' -draw 'roundrectangle 3,3 28,28 3,3' \
     -fill white -draw 'rectangle 8,5 23,13' -fill '#0d47a1' -draw 'rectangle 10,19 21,28' icon_grava.png
