;+-----------------------------------------------------------------------------+
;¦ <Pendrak Converter 2004>                                                    ¦
;+-----------------------------------------------------------------------------+

;+-----------------------------------------------------------------------------+
;¦                                                                             ¦
;¦ File Ladder               : "belt.xml"                                      ¦
;¦ File generated for brick  : RCX 1.0                                         ¦
;¦ Algorithm of conversion   : STANDARD                                        ¦
;¦ Date of creation          : @DATE@                        ¦
;¦ Brick hardware limitation : ENABLED                                         ¦
;¦ PLC hardware simulation   : ENABLED                                         ¦
;¦                                                                             ¦
;+-----------------------------------------------------------------------------+

;BEGIN LASM PROGRAM
task 0
	;BEGIN INPUTS TYPE SETTING
	;INPUT "1"
	sent 0,1
	;END INPUTS TYPE SETTING
	;BEGIN OUTPUTS POWER SETTING
	pwr 7,2,7
	dir 2,7
	out 0,7
	;END OUTPUTS POWER SETTING
	;BEGIN VARIABLES INITIALIZATION
	;OUTPUTS
	setv 1,2,0
	;END VARIABLES INITIALIZATION
_Forever:
run:
	;BEGIN INPUTS MASSIVE COPY
	;INPUT "1"
	setv 0,9,0
	;END INPUTS MASSIVE COPY
	;BEGIN RUNG "0"
	setv 2,2,1
	andv 2,0,0
	;END RUNG "0"
	;BEGIN RUNG "0" COILS UPDATE
	;ON-LEVEL ACTIVE COILS
	chkl 0,2,2,2,1,_J0
	setv 1,2,1
	jmpl _J1
_J0:
	setv 1,2,0
_J1:
	;END RUNG "0" COILS UPDATE
	;BEGIN OUTPUTS MASSIVE COPY
	;OUTPUT "A"
	chkl 0,1,2,2,1,_J2
	out 2,1
	jmpl _J3
_J2:
	out 1,1
_J3:
	;END OUTPUTS MASSIVE COPY
	jmpl _Forever
endt
;END LASM PROGRAM

;+-----------------------------------------------------------------------------+
;¦                                                                             ¦
;¦ LASM VARIABLES MAP                                                          ¦
;¦                                                                             ¦
;¦ +-----+---------+------------------+                                        ¦
;¦ ¦ Adr ¦  Type   ¦       Name       ¦                                        ¦
;¦ +-----+---------+------------------+                                        ¦
;¦ ¦   0 ¦ I B 1 / ¦ start            ¦                                        ¦
;¦ ¦   1 ¦ O B A / ¦ motor            ¦                                        ¦
;¦ +-----+---------+------------------+                                        ¦
;¦                                                                             ¦
;¦ Number of variables really used: 3                                          ¦
;¦                                                                             ¦
;+-----------------------------------------------------------------------------+
