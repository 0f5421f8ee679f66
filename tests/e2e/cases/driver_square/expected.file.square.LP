                    ========================================
                              VORL  Post  Processor
                              IBM  PC & COMPATIBLES
                           Version 3,  Modification 01

                    ========================================

                              Date: 09-Sep-01


                    **** Press ENTER to begin plotting ****

 PICTURE WRITTEN TO PPLOT1.PNG
 ****   0 ERRORS ****
                    ========================================
                              VORL  Post  Processor
                              IBM  PC & COMPATIBLES
                             640x480 VGA B&W Monitor
                           Version 3,  Modification 01

                    ========================================

                              Date: 09-Sep-01

 COMMAND LINE PLOT MATRIX :    0.15000   0.00000   0.00000  -3.00000
                               0.00000   0.15000   0.00000  -3.00000
                               0.00000   0.00000   0.15000   0.00000

 PNO/ FIRST PART

   RECOMMENDED TRANSLATION:   -20.00000   -20.00000    -2.50000

 RECOMMENDED SCALE [X,Y,Z]:     0.22250     0.17500     1.00000

        LOWER  LEFT CORNER:     0.00000     0.00000    -5.00000

        UPPER RIGHT CORNER:    40.00000    40.00000    10.00000

 ****   0 ERRORS ****

 [Y/N] PLOT AGAIN? N
Return code 0
