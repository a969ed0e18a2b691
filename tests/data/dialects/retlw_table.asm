; Digits for a 5x7 LED matrix, read with ADDWF PCL
        radix   dec
digits  addwf   PCL, F
        ; 0
        retlw   62
        retlw   81
        retlw   73
        retlw   69
        retlw   62
        ; 1
        retlw   0
        retlw   66
        retlw   b'01111111'
        retlw   0x40
        retlw   H'00'
