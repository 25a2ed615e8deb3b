# Sourced by the link pair scripts: the runner's steps from the start to the
# M134 screen (four steps left of the derringer) with its link row on, ending
# once a neighbour is heard.
to_m134='wait 3000
tap homeSelectTarvel
wait 3000
tap selecitonLeftArrow
wait 700
tap selecitonLeftArrow
wait 700
tap selecitonLeftArrow
wait 700
tap selecitonLeftArrow
wait 700
tap selectionWeaponImgAll
wait 1500
tap gear_Settings
wait 400
tap settings_Menu_All_M134.settings_tab_02
tap settings_Menu_All_M134.settings_tab_Options_02.settings_btn_MultiDevice
tap settings_Menu_All_M134.settings_btn_Save
wait 400
await link neighbor+ 20000'
